#!/usr/bin/python3
"""Looks at the stratigraphic tree picture the way a reader does: renders it
in headless Chromium and checks from the pixels that bars, ghost lineages
and labels are where the picture says they are.

Usage: check_picture.py MORVAKINE

The fixture has three taxa found in intervals 0-1 (A), 3-4 (B) and 1-2 (C)
on the tree ((A,B),C): every node is dated 0, so B has three intervals of
ghost lineage, C one and A none (strat debt 4). Exits 0 when all holds, 1
otherwise, 77 when Chromium cannot be found.
"""
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "tools", "picture"))
import svg_to_png  # noqa: E402

FIXTURE = """#NEXUS
BEGIN TAXA;
  DIMENSIONS NTAX=3;
  TAXLABELS Alpha Beta Gamma;
END;
BEGIN CHARACTERS;
  DIMENSIONS NCHAR=2;
  FORMAT SYMBOLS="0123456789" MISSING=?;
  MATRIX
Alpha 0 {01}
Beta  0 {34}
Gamma 0 {12}
;
END;
BEGIN ASSUMPTIONS;
  TYPESET * UNTITLED = unord: 1, strat: 2;
END;
BEGIN TREES;
  TREE given = [&R] ((1,2),3);
END;
BEGIN MORVAKINE;
  SCORE;
  SVG;
END;
"""

SVG = "{http://www.w3.org/2000/svg}"
BAR = (0x1f, 0x4e, 0x9a)
GHOST = (0x9a, 0x9a, 0x9a)


def near(pixel, colour, slack=40):
    return all(abs(a - b) <= slack for a, b in zip(pixel, colour))


def dark(pixel):
    return sum(pixel) < 3 * 110


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    if svg_to_png.find_chromium() is None:
        print("skipping: no chromium (install Debian's chromium or set MORVAKINE_CHROMIUM)")
        return 77
    failures = []

    def check(ok, what):
        if not ok:
            failures.append(what)

    with tempfile.TemporaryDirectory() as work:
        open(os.path.join(work, "three.nex"), "w").write(FIXTURE)
        run = subprocess.run([sys.argv[1]], input="three.nex\ny\n", cwd=work, text=True,
                             capture_output=True, timeout=120)
        svg_path = os.path.join(work, "three_tree1_MorvaKine.svg")
        if run.returncode != 0 or not os.path.exists(svg_path):
            print("FAIL: the run wrote no picture (status %d)\n%s" % (run.returncode, run.stdout))
            return 1
        # Valid XML, SVG 1.1, nothing that reaches outside the file.
        root = ET.parse(svg_path).getroot()
        check(root.tag == SVG + "svg" and root.get("version") == "1.1", "not an SVG 1.1 document")
        text = open(svg_path).read()
        check("<script" not in text and "href" not in text and "@import" not in text,
              "the picture is not self-contained")

        bars, labels, ghosts = {}, {}, []
        for element in root.iter():
            ident = element.get("id", "")
            if ident.startswith("range-"):
                bars[int(ident[6:])] = tuple(float(element.get(k)) for k in ("x", "y", "width", "height"))
            elif ident.startswith("label-"):
                labels[int(ident[6:])] = (float(element.get("x")), float(element.get("y")), element.text)
            elif element.get("class") == "ghost":
                ghosts.append(tuple(float(element.get(k)) for k in ("x1", "y1", "x2", "y2")))
        check(sorted(bars) == [1, 2, 3] and sorted(labels) == [1, 2, 3], "bars or labels missing")
        if failures:
            print("\n".join("FAIL: " + f for f in failures))
            return 1

        png_path = os.path.join(work, "three.png")
        svg_to_png.render(svg_path, png_path)
        width, height, px = svg_to_png.read_png(png_path)
        check((width, height) == svg_to_png.picture_size(svg_path), "screenshot of another size")

        def centre(taxon):
            x, y, w, h = bars[taxon]
            return int(x + w / 2), int(y + h / 2)

        # Each bar is drawn where the picture puts it, in the bar colour.
        for taxon in bars:
            cx, cy = centre(taxon)
            check(near(px[cy][cx], BAR), "bar %d not drawn at (%d, %d): %s" % (taxon, cx, cy, px[cy][cx]))

        # The oldest taxon's bar starts first (time runs from the left):
        # the leftmost bar pixel of the whole picture is on Alpha's row.
        leftmost = min(((x, y) for y in range(height) for x in range(width) if near(px[y][x], BAR, 25)),
                       default=None)
        ax, ay, aw, ah = bars[1]
        check(leftmost is not None and ay - 1 <= leftmost[1] <= ay + ah + 1 and abs(leftmost[0] - ax) <= 1,
              "the leftmost bar is not Alpha's: %s" % (leftmost,))
        check(bars[1][0] < bars[3][0] < bars[2][0], "bars do not start in the order of the ranges")

        # Ghost lineages: dashes left of Beta's bar over three intervals, left
        # of Gamma's over one, none on Alpha's row.
        interval = aw / 2  # Alpha's bar covers two intervals

        def ghost_span(taxon):
            _, cy = centre(taxon)
            xs = [x for x in range(int(bars[taxon][0])) if near(px[cy][x], GHOST, 30)]
            return (max(xs) - min(xs) + 1) if xs else 0, len(xs)

        span_b, dashes_b = ghost_span(2)
        span_c, _ = ghost_span(3)
        span_a, _ = ghost_span(1)
        check(abs(span_b - 3 * interval) <= 6, "Beta's ghost lineage spans %d px, not 3 intervals" % span_b)
        check(abs(span_c - 1 * interval) <= 6, "Gamma's ghost lineage spans %d px, not 1 interval" % span_c)
        check(span_a == 0, "a ghost lineage on Alpha's row")
        check(0.3 * span_b < dashes_b < 0.95 * span_b, "Beta's ghost lineage is not dashed")
        check(len(ghosts) == 2, "%d ghost lines in the picture, 2 expected" % len(ghosts))

        # Labels: text drawn right of each bar, on its row, and no two label
        # boxes (nor a label and a bar) overlap.
        boxes = {}
        for taxon, (x, y, name) in labels.items():
            box = (int(x), int(y - 11), int(x + 7.2 * len(name)), int(y + 3))
            boxes[taxon] = box
            inked = sum(1 for yy in range(box[1], box[3]) for xx in range(box[0], min(box[2], width))
                        if dark(px[yy][xx]))
            check(inked > 20, "label %s not drawn (%d dark pixels)" % (name, inked))
            bx, by, bw, bh = bars[taxon]
            check(x >= bx + bw and by <= y - 4 <= by + bh + 6, "label %s is not beside its bar" % name)
        for a in boxes:
            for b in boxes:
                if a < b:
                    p, q = boxes[a], boxes[b]
                    check(p[2] <= q[0] or q[2] <= p[0] or p[3] <= q[1] or q[3] <= p[1],
                          "labels %d and %d overlap" % (a, b))
            for t, (bx, by, bw, bh) in bars.items():
                p = boxes[a]
                check(p[2] <= bx or bx + bw <= p[0] or p[3] <= by or by + bh <= p[1],
                      "label %d overlaps the bar of %d" % (a, t))

    for failure in failures:
        print("FAIL:", failure)
    print("picture checked, %d problems" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
