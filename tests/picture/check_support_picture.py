#!/usr/bin/python3
"""Looks at clade support on the pictures the way a reader does: renders
them in headless Chromium and checks from the pixels that every support
value can be read where it belongs.

Usage: check_support_picture.py SUPPORT_PICTURES

SUPPORT_PICTURES writes three pictures of hand-made trees (see
SupportPictures.cpp): a dated tree with an ancestor and bootstrap values, the
same tree as a cladogram with fractional decay values, and a strict and a
majority-rule consensus with jackknife values beside the percentages of
trees and the ancestors' shares of jackknife trees. For each:
- every clade has the value the fixture gave it, drawn (ink of the support
  colour on its white ground), and the ground lies inside the picture;
- no value lies on a name (the name's ink as Chromium draws it without the
  values), on a bar, on another value or on a percentage of trees;
- the legend says which support the values are, with an inked sample, and
  the caption line says it too;
- on the consensus, the ancestor's name says in how many jackknife trees it
  was an ancestor, in the ancestor's colour.
Exits 0 when all holds, 1 otherwise, 77 when Chromium cannot be found.
"""
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "tools", "picture"))
import svg_to_png  # noqa: E402

sys.path.insert(0, os.path.join(here, "..", "support"))
from checks import Failures  # noqa: E402

SVG = "{http://www.w3.org/2000/svg}"
PURPLE = (0x5b, 0x2a, 0x86)
ANCESTOR = (0xc0, 0x39, 0x2b)

# The values each picture shows, by the node the fixture gives them to.
PICTURES = {
    "support_tree.svg": ("bootstrap support", {"support-2": "100", "support-3": "58",
                                               "support-4": "88", "support-5": "9"}),
    "support_decay.svg": ("decay support", {"support-2": "3", "support-3": "1.5",
                                            "support-4": "0.25", "support-5": "12.75"}),
    "support_consensus.svg": ("jackknife support", {"support-3": "88", "p2-support-2": "74",
                                                    "p2-support-4": "58", "p2-support-5": "88",
                                                    "p2-support-6": "9"}),
}


def near(pixel, colour, slack=60):
    return all(abs(a - b) <= slack for a, b in zip(pixel, colour))


def inked(pixel):
    return sum(pixel) < 3 * 200


def overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def render(svg_text, work, name):
    path = os.path.join(work, name + ".svg")
    open(path, "w", encoding="utf-8").write(svg_text)
    png = os.path.join(work, name + ".png")
    svg_to_png.render(path, png)
    return svg_to_png.read_png(png)


def without_values(svg_text):
    """The picture with the support values and their grounds taken out."""
    text = re.sub(r'<rect [^>]*/>\n(?=<text class="clade-support")', "", svg_text)
    return re.sub(r'<text class="clade-support"[^>]*>[^<]*</text>\n', "", text)


def check_picture(name, path, work, check):
    kind, values = PICTURES[name]
    text = open(path, encoding="utf-8").read()
    root = ET.fromstring(text)
    width, height, px = render(text, work, name)
    _, _, bare = render(without_values(text), work, name + "-bare")
    elements = list(root.iter())
    grounds, found = {}, {}
    for k, e in enumerate(elements):
        if e.tag == SVG + "text" and e.get("class") == "clade-support":
            ground = elements[k - 1]
            grounds[e.get("id")] = tuple(float(ground.get(a)) for a in ("x", "y")) + (
                float(ground.get("x")) + float(ground.get("width")),
                float(ground.get("y")) + float(ground.get("height")))
            found[e.get("id")] = e.text
    check(found == values, "%s: values %s, expected %s" % (name, found, values))
    # Names: their ink without the values, from the label's start to the
    # first gap of 14 white columns.
    names = []
    for e in root.iter(SVG + "text"):
        if not e.get("id", "").split("-")[-2:-1] == ["label"]:
            continue
        x, y = int(float(e.get("x"))), int(float(e.get("y")))
        right, blank = x, 0
        for xx in range(x, width):
            if any(inked(bare[yy][xx]) for yy in range(y - 11, min(height, y + 4))):
                right, blank = xx, 0
            else:
                blank += 1
                if blank > 14:
                    break
        names.append(("".join(e.itertext()), (x - 12, y - 11, right + 1, y + 4)))
    bars = [(float(e.get("x")), float(e.get("y")), float(e.get("x")) + float(e.get("width")),
             float(e.get("y")) + float(e.get("height")))
            for e in root.iter(SVG + "rect") if "range-" in e.get("id", "")]
    shares = []
    for e in root.iter(SVG + "text"):
        if e.get("class") == "support":
            x, y = float(e.get("x")), float(e.get("y"))
            shares.append((x - 6 * len(e.text), y - 8, x, y + 1))
    for ident, box in grounds.items():
        label = "%s: %s %s" % (name, ident, found.get(ident))
        check(0 <= box[0] and box[2] <= width and 0 <= box[1] and box[3] <= height,
              "%s: off the picture %s" % (label, box))
        ink = sum(1 for yy in range(int(box[1]), int(box[3]) + 1)
                  for xx in range(int(box[0]), int(box[2]) + 1) if near(px[yy][xx], PURPLE))
        check(ink >= 4 * len(found.get(ident, "")), "%s: not drawn (%d pixels)" % (label, ink))
        for text_, name_box in names:
            check(not overlap(box, name_box), "%s: on the name %s" % (label, text_))
        for bar in bars:
            check(not overlap(box, bar), "%s: on a bar %s" % (label, bar))
        for share in shares:
            check(not overlap(box, share), "%s: on a percentage of trees" % label)
        for other, other_box in grounds.items():
            if other != ident:
                check(not overlap(box, other_box), "%s: on %s" % (label, other))
    legend = root.find(".//*[@id='legend']")
    texts = [t.text or "" for t in legend.iter(SVG + "text")] if legend is not None else []
    entry = [t for t in texts if t.startswith(kind)]
    check(len(entry) == 1, "%s: the legend does not say %r: %s" % (name, kind, texts))
    samples = [t for t in legend.iter(SVG + "text") if t.get("fill") == "#5b2a86"] if legend is not None else []
    for t in samples:
        x, y = float(t.get("x")), float(t.get("y"))
        ink = sum(1 for yy in range(int(y - 9), int(y + 2)) for xx in range(int(x - 20), int(x + 1))
                  if near(px[yy][xx], PURPLE))
        check(ink > 8, "%s: the legend's sample is not drawn" % name)
    check(len(samples) == 1, "%s: %d legend samples of the support" % (name, len(samples)))
    caption = {"bootstrap support": "Clade support by the bootstrap",
               "jackknife support": "Clade support by the jackknife",
               "decay support": "Decay (Bremer) support"}[kind]
    check(any((t.text or "").startswith(caption) for t in root.iter(SVG + "text")),
          "%s: no caption line %r" % (name, caption))
    if name == "support_consensus.svg":
        for e in root.iter(SVG + "text"):
            if e.get("id") in ("label-2", "p2-label-2"):
                whole = "".join(e.itertext())
                check(whole.endswith("(ancestor in 33% of trees, 41% of jackknife trees)"),
                      "%s: the ancestor's name reads %r" % (name, whole))
                x, y = int(float(e.get("x"))), int(float(e.get("y")))
                red = sum(1 for yy in range(y - 11, y + 3) for xx in range(x, min(width, x + 400))
                          if near(px[yy][xx], ANCESTOR, 45))
                check(red > 200, "%s: the ancestor's share is not drawn in its colour" % name)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    if svg_to_png.find_chromium() is None:
        print("skipping: no chromium (install Debian's chromium or set MORVAKINE_CHROMIUM)")
        return 77
    failures = Failures()
    with tempfile.TemporaryDirectory() as work:
        subprocess.run([sys.argv[1], work], check=True, timeout=60)
        for name in PICTURES:
            check_picture(name, os.path.join(work, name), work, failures.check)
    return failures.report("support pictures checked, %d problems" % len(failures))


if __name__ == "__main__":
    sys.exit(main())
