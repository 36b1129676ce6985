#!/usr/bin/python3
"""Looks at the stratigraphic tree picture the way a reader does: renders it
in headless Chromium and checks from the pixels what a reader relies on.

Usage: check_picture.py MORVAKINE

Fixtures (each scored as given, SCORE; SVG;):
- three: A in 0-1, B in 3-4, C in 1-2 on ((A,B),C): both nodes dated 0, so
  B has three intervals of ghost lineage, C one, A none (strat debt 4); bars
  and dashes where the picture says, the oldest bar leftmost. One name is in
  Latin-1, one has underscores: the document must still parse, and the
  name is drawn with blanks.
- ancestor: (B, ((Desc)Anc, C)) with Anc in 1-2 and Desc first found in 1,
  Anc's own first interval: a connector in the ancestor's colour leaves
  Anc's bar inside the bar and reaches Desc's row, and no two vertical lines
  (splits and connectors) share a pixel column.
- sisters: six taxa all in interval 3 on a ladder: five splits of one date
  at five distinct columns.
- consensus: three trees, one with Olda as the ancestor of Oldb; the strict
  consensus ((Olda,Oldb),Young,Youngest) and below it the majority-rule
  one, whose clade (Young,Youngest) is in 67% of the trees: two panels, the
  oldest taxon's bar leftmost in both, the percentage printed and Olda in
  the ancestor's colour.
- scaled: the three-taxon tree drawn with --timescale: every interval's
  name and the ages at the boundaries are in the picture and inked.
- figure: the ancestor fixture again with --figure=pdf,png: the PNG that
  librsvg draws is twice the picture's size, shows what Chromium shows
  (nearly every pixel of it, halved, the colour of Chromium's) and passes
  the ancestor checks from its own pixels; the PDF is a PDF. Skipped, with
  a note, in a build without librsvg.
- sized: the ancestor fixture with --svg-size twice its own width: the
  page is twice as wide and tall, and the screenshot halved passes the
  ancestor and label checks in the drawing's own units.
In every picture no label's ink runs past the picture's edge or onto
another label or bar. Exits 0 when all holds, 1 otherwise, 77 when Chromium
cannot be found.
"""
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "tools", "picture"))
import svg_to_png  # noqa: E402

HEADER = """#NEXUS
BEGIN TAXA;
  DIMENSIONS NTAX=%d;
  TAXLABELS %s;
END;
BEGIN CHARACTERS;
  DIMENSIONS NCHAR=2;
  FORMAT SYMBOLS="0123456789" MISSING=?;
  MATRIX
%s
;
END;
BEGIN ASSUMPTIONS;
  TYPESET * UNTITLED = unord: 1, strat: 2;
END;
BEGIN TREES;
%s
END;
BEGIN MORVAKINE;
  SCORE;
  %s;
END;
"""


def fixture(rows, trees, picture="SVG"):
    names = " ".join(name for name, _ in rows)
    matrix = "\n".join("%s 0 %s" % row for row in rows)
    trees = "\n".join("  TREE t%d = [&R] %s;" % (k + 1, t) for k, t in enumerate(trees))
    return (HEADER % (len(rows), names, matrix, trees, picture)).encode("latin-1")


FIXTURES = {
    "three": fixture([("Alpha_major", "{01}"), ("Beta\xe9", "{34}"), ("Gamma", "{12}")],
                     ["((1,2),3)"]),
    "ancestor": fixture([("Basal", "{01}"), ("Ancestor", "{12}"), ("Descendant", "{13}"),
                         ("Cousin", "2")], ["(1,((3)2,4))"]),
    "sisters": fixture([("S%d" % k, "3") for k in range(1, 7)], ["(((((1,2),3),4),5),6)"]),
    "figure": fixture([("Basal", "{01}"), ("Ancestor", "{12}"), ("Descendant", "{13}"),
                       ("Cousin", "2")], ["(1,((3)2,4))"]),
    "sized": fixture([("Basal", "{01}"), ("Ancestor", "{12}"), ("Descendant", "{13}"),
                      ("Cousin", "2")], ["(1,((3)2,4))"]),
    "scaled": fixture([("Alpha", "{01}"), ("Beta", "{34}"), ("Gamma", "{12}")], ["((1,2),3)"]),
    "consensus": fixture([("Olda", "0"), ("Oldb", "{12}"), ("Young", "{23}"), ("Youngest", "3")],
                         ["((1,2),(3,4))", "((1,2),(3,4))", "(((2)1,3),4)"], "SVG=CONSENSUS"),
}

SVG = "{http://www.w3.org/2000/svg}"
BAR = (0x1f, 0x4e, 0x9a)
ANCESTOR = (0xc0, 0x39, 0x2b)
GHOST = (0x8c, 0x8c, 0x8c)


def near(pixel, colour, slack=40):
    return all(abs(a - b) <= slack for a, b in zip(pixel, colour))


def dark(pixel):
    return sum(pixel) < 3 * 110


def is_ancestor(pixel):
    return near(pixel, ANCESTOR, 45)


def is_line(pixel):
    return dark(pixel) and not is_ancestor(pixel)


class Picture:
    """A rendered picture: its SVG elements and its pixels."""

    def __init__(self, svg_path, png_path):
        self.root = ET.parse(svg_path).getroot()  # fails on a malformed document
        self.text = open(svg_path, encoding="utf-8").read()
        svg_to_png.render(svg_path, png_path)
        self.width, self.height, self.px = svg_to_png.read_png(png_path)
        self.size = svg_to_png.picture_size(svg_path)
        self.bars, self.labels, self.ghosts, self.verticals = {}, {}, [], []
        for element in self.root.iter():
            ident = element.get("id", "")
            if ident.startswith("range-"):
                self.bars[int(ident[6:])] = tuple(float(element.get(k))
                                                  for k in ("x", "y", "width", "height"))
            elif ident.startswith("label-"):
                self.labels[int(ident[6:])] = (float(element.get("x")), float(element.get("y")),
                                               "".join(element.itertext()))
            elif element.get("class") == "ghost":
                self.ghosts.append(tuple(float(element.get(k)) for k in ("x1", "y1", "x2", "y2")))
            elif element.get("class") in ("split", "connector"):
                x1, y1, x2, y2 = (float(element.get(k)) for k in ("x1", "y1", "x2", "y2"))
                self.verticals.append((element.get("class"), x1, min(y1, y2), max(y1, y2)))

    def centre(self, taxon):
        x, y, w, h = self.bars[taxon]
        return int(x + w / 2), int(y + h / 2)

    def vertical_columns(self, colour, y0, y1, slack=40):
        """Pixel columns holding a vertical run of colour over rows y0..y1."""
        columns = []
        for x in range(self.width):
            if all(near(self.px[y][x], colour, slack) for y in range(y0, y1)):
                columns.append(x)
        return columns


def vertical_lines(picture, inked):
    """Distinct vertical lines (groups of adjacent columns) left of the labels:
    columns in which inked holds over the whole gap between two rows' bars,
    which a bar or a name never fills."""
    centres = sorted(set(y + h / 2 for _, y, _, h in picture.bars.values()))
    right = int(min(x for x, _, _ in picture.labels.values())) - 12
    found = []
    for x in range(right):
        for a, b in zip(centres, centres[1:]):
            if all(inked(picture.px[y][x]) for y in range(int(a + 6), int(b - 5))):
                found.append(x)
                break
    groups = []
    for x in found:
        if groups and x - groups[-1][-1] <= 1:
            groups[-1].append(x)
        else:
            groups.append([x])
    return groups


def check_labels(name, picture, check):
    """No label's ink beyond the picture's edge, into another label's row, or
    onto a bar: labels are read in full and apart."""
    rows = sorted(y for _, y, _ in picture.labels.values())
    for taxon, (x, y, text) in picture.labels.items():
        top, bottom = int(y - 12), int(y + 4)
        ink = [xx for yy in range(top, bottom) for xx in range(int(x), picture.width)
               if dark(picture.px[yy][xx]) or near(picture.px[yy][xx], ANCESTOR, 30)]
        check(len(ink) > 20, "%s: label %s not drawn" % (name, text))
        if ink:
            check(max(ink) < picture.width - 8, "%s: label %s runs to the edge" % (name, text))
        for other, (bx, by, bw, bh) in picture.bars.items():
            if by + bh > top and by < bottom and other != taxon:
                check(bx + bw <= x or bx >= max(ink, default=x), "%s: label %s on a bar" % (name, text))
    for a, b in zip(rows, rows[1:]):
        check(b - a >= 16, "%s: label rows %g and %g too close" % (name, a, b))


def check_three(p, check):
    check(p.root.tag == SVG + "svg" and p.root.get("version") == "1.1", "not an SVG 1.1 document")
    check("<script" not in p.text and "href" not in p.text and "@import" not in p.text,
          "the picture is not self-contained")
    check(sorted(p.bars) == [1, 2, 3] and sorted(p.labels) == [1, 2, 3], "bars or labels missing")
    if sorted(p.bars) != [1, 2, 3]:
        return
    check(p.labels[1][2] == "Alpha major", "underscores shown: %r" % p.labels[1][2])
    check(p.labels[2][2] == "Beta\u00e9", "the Latin-1 name is not Beta\u00e9: %r" % p.labels[2][2])
    # One style for all names: italics set on the group that holds them,
    # none of a label's own.
    styled = [e for e in p.root.iter(SVG + "text")
              if e.get("id", "").startswith("label-") and e.get("font-style")]
    groups = [g for g in p.root.iter(SVG + "g") if g.get("font-style") == "italic"
              and any(e.get("id", "").startswith("label-") for e in g)]
    check(not styled and len(groups) == 1, "names do not share one style")
    check((p.width, p.height) == p.size, "screenshot of another size")
    for taxon in p.bars:
        cx, cy = p.centre(taxon)
        check(near(p.px[cy][cx], BAR), "bar %d not drawn at (%d, %d): %s" % (taxon, cx, cy, p.px[cy][cx]))
    # The oldest taxon's bar starts first (time runs from the left).
    leftmost = min(((x, y) for y in range(p.height) for x in range(p.width)
                    if near(p.px[y][x], BAR, 25) and y < p.bars[3][1] + 20), default=None)
    ax, ay, aw, ah = p.bars[1]
    check(leftmost is not None and ay - 1 <= leftmost[1] <= ay + ah + 1 and abs(leftmost[0] - ax) <= 1,
          "the leftmost bar is not Alpha's: %s" % (leftmost,))
    check(p.bars[1][0] < p.bars[3][0] < p.bars[2][0], "bars do not start in the order of the ranges")

    # Ghost lineages: dashes left of Beta's bar over at least three interval
    # widths, left of Gamma's over at least one, none on Alpha's row. An
    # interval's width is read off the axis: the band of interval 4 (no
    # nodes in it) is one plain interval.
    ticks = sorted(float(e.get("x1")) for e in p.root.iter(SVG + "line")
                   if e.get("x1") == e.get("x2") and e.get("y2") and
                   abs(float(e.get("y2")) - float(e.get("y1")) - 4) < 0.01)
    interval = ticks[-1] - ticks[-2] if len(ticks) >= 2 else 0

    def ghost_span(taxon):
        _, cy = p.centre(taxon)
        xs = [x for x in range(int(p.bars[taxon][0])) if near(p.px[cy][x], GHOST, 30)]
        return (max(xs) - min(xs) + 1) if xs else 0, len(xs)

    span_b, dashes_b = ghost_span(2)
    span_c, _ = ghost_span(3)
    span_a, _ = ghost_span(1)
    check(interval > 30, "no interval width from the axis (%s)" % ticks)
    check(3 * interval - 4 <= span_b <= 3.9 * interval, "Beta's ghost spans %d px, not 3 intervals of %d" % (span_b, interval))
    check(interval - 4 <= span_c <= 1.9 * interval, "Gamma's ghost spans %d px, not 1 interval of %d" % (span_c, interval))
    check(span_a == 0, "a ghost lineage on Alpha's row")
    check(0.3 * span_b < dashes_b < 0.95 * span_b, "Beta's ghost lineage is not dashed")
    check(len(p.ghosts) == 2, "%d ghost lines in the picture, 2 expected" % len(p.ghosts))
    check(p.root.find(".//*[@id='legend']") is not None, "no legend")


def check_ancestor(p, check):
    if sorted(p.bars) != [1, 2, 3, 4]:
        check(False, "ancestor: bars missing (%s)" % sorted(p.bars))
        return
    ax, ay, aw, ah = p.bars[2]
    dx, dy, dw, dh = p.bars[3]
    # The ancestor's bar is open (its outline in its colour, light inside),
    # so it differs from the solid bars in grey too.
    mid = int(ax + aw / 2)
    check(near(p.px[int(ay)][mid], ANCESTOR) and near(p.px[int(ay + ah) - 1][mid], ANCESTOR),
          "the ancestor's bar is not outlined in its colour")
    inside = p.px[int(ay + ah / 2)][mid]
    check(sum(inside) > 3 * 180, "the ancestor's bar is not open: %s" % (inside,))
    # The connector: a vertical run of the ancestor's colour from the
    # ancestor's bar down to the descendant's row, inside the bar.
    columns = p.vertical_columns(ANCESTOR, int(ay + ah) + 1, int(dy) - 1)
    check(len(columns) > 0, "no connector from the ancestor to its descendant")
    if columns:
        cx = columns[len(columns) // 2]
        check(ax + 3 < cx < ax + aw - 3, "the connector (x=%d) is not inside the ancestor's bar %s" % (cx, (ax, aw)))
        check(cx <= dx + 2, "the descendant's bar begins before the connector")
    # No two node marks on one vertical line: the split lines (dark) and the
    # connector (ancestor's colour) stand at distinct columns.
    lines = vertical_lines(p, is_line) + vertical_lines(p, is_ancestor)
    check(len(lines) == 3, "%d vertical lines in the pixels, 3 expected (2 splits, 1 connector): %s"
          % (len(lines), [(g[0], g[-1]) for g in lines]))
    starts = sorted(g[0] for g in lines)
    check(all(b - a >= 6 for a, b in zip(starts, starts[1:])), "vertical lines closer than 6 px: %s" % starts)


def check_consensus(p, check):
    headings = [e.text for e in p.root.iter(SVG + "text") if e.get("font-weight") == "bold"]
    check("Majority-rule consensus (clades in more than half of the trees)" in headings,
          "consensus: no majority-rule panel (%s)" % headings)
    second = {}
    for element in p.root.iter(SVG + "rect"):
        if element.get("id", "").startswith("p2-range-"):
            second[int(element.get("id")[9:])] = tuple(float(element.get(k)) for k in ("x", "y", "width", "height"))
    check(sorted(p.bars) == [1, 2, 3, 4] and sorted(second) == [1, 2, 3, 4],
          "consensus: bars missing (%s, %s)" % (sorted(p.bars), sorted(second)))
    for panel in (p.bars, second):
        if panel:
            check(min(panel, key=lambda t: panel[t][0]) == 1, "consensus: the oldest bar is not leftmost")
            check(min(panel, key=lambda t: panel[t][1]) == 1, "consensus: the oldest taxon is not on top")
    supports = [e for e in p.root.iter(SVG + "text") if e.get("class") == "support"]
    check([e.text for e in supports] == ["67"] or sorted(e.text for e in supports) == ["100", "67"],
          "consensus: supports %s" % [e.text for e in supports])
    for e in supports:
        x, y = float(e.get("x")), float(e.get("y"))
        green = sum(1 for yy in range(int(y - 9), int(y + 1)) for xx in range(int(x - 16), int(x))
                    if near(p.px[yy][xx], (0x1b, 0x6e, 0x3c), 60))
        check(green > 5, "consensus: the percentage %s is not drawn" % e.text)
    x, y, text = p.labels[1]
    check("ancestor in 33% of trees" in text, "consensus: no ancestor share in %r" % text)
    red = sum(1 for yy in range(int(y - 10), int(y + 2)) for xx in range(int(x), int(x + 60))
              if is_ancestor(p.px[yy][xx]))
    check(red > 10, "consensus: Olda's name not in the ancestor's colour")


SCALE = ("interval\tname\tbase\ttop\n0\tTremadocian\t485.4\t477.7\n1\tFloian\t477.7\t470\n"
         "2\tDapingian\t470\t467.3\n3\tDarriwilian\t467.3\t458.4\n4\tSandbian\t458.4\t453\n")


def check_scaled(p, check):
    units = {e.text: e for e in p.root.iter(SVG + "text") if e.get("class") == "unit"}
    ages = [e.text for e in p.root.iter(SVG + "text") if e.get("class") == "age"]
    check(sorted(units) == ["Dapingian", "Darriwilian", "Floian", "Sandbian", "Tremadocian"],
          "scaled: interval names %s" % sorted(units))
    check(ages == ["485.4", "477.7", "470", "467.3", "458.4", "453"], "scaled: ages %s" % ages)
    for name, e in units.items():
        x, y = float(e.get("x")), float(e.get("y"))
        if e.get("transform"):
            box = (x - 12, y, x + 2, y + 60)
        else:
            box = (x - 20, y - 10, x + 20, y + 2)
        ink = sum(1 for yy in range(int(box[1]), int(box[3])) for xx in range(int(box[0]), int(box[2]))
                  if dark(p.px[yy][xx]))
        check(ink > 15, "scaled: the name %s is not drawn" % name)


def check_sisters(p, check):
    lines = vertical_lines(p, is_line)
    check(len(lines) == 5, "%d node columns in the pixels, 5 expected: %s" % (len(lines), [(g[0], g[-1]) for g in lines]))
    starts = sorted(g[0] for g in lines)
    check(all(b - a >= 6 for a, b in zip(starts, starts[1:])), "splits closer than 6 px: %s" % starts)


def check_figure(p, check, work):
    """The PNG and PDF librsvg made of the picture p (rendered by Chromium)."""
    png = os.path.join(work, "figure_tree1_MorvaKine.png")
    pdf = os.path.join(work, "figure_tree1_MorvaKine.pdf")
    check(open(pdf, "rb").read(5) == b"%PDF-", "figure: the PDF is not a PDF")
    width, height, px = svg_to_png.read_png(png)
    check((width, height) == (2 * p.width, 2 * p.height),
          "figure: the PNG is %dx%d, not twice the picture's %dx%d" % (width, height, p.width, p.height))
    if (width, height) != (2 * p.width, 2 * p.height):
        return
    # librsvg's picture against Chromium's rendering of the same SVG, in
    # blocks of 8 by 8 of Chromium's pixels (16 by 16 of the PNG): the two
    # smooth the edges of letters differently, which the mean colour of a
    # block evens out; a shape missing or moved changes whole blocks.
    def block_mean(rows, x0, y0, size):
        n = size * size
        return [sum(rows[y][x][c] for y in range(y0, y0 + size) for x in range(x0, x0 + size)) / n
                for c in range(3)]

    blocks = differ = 0
    for by in range(0, p.height - 7, 8):
        for bx in range(0, p.width - 7, 8):
            ours = block_mean(px, 2 * bx, 2 * by, 16)
            theirs = block_mean(p.px, bx, by, 8)
            blocks += 1
            differ += max(abs(a - b) for a, b in zip(ours, theirs)) > 30
    check(differ <= 0.01 * blocks,
          "figure: %d of %d blocks differ from Chromium's rendering" % (differ, blocks))
    # The PNG halved (one pixel of four: lines are at least two pixels wide
    # at twice the size), checked as Chromium's rendering is.
    halved = [[px[2 * y][2 * x] for x in range(p.width)] for y in range(p.height)]
    # What a reader relies on, from librsvg's own pixels.
    p.px = halved
    check_ancestor(p, lambda ok, what: check(ok, "figure (librsvg): " + what))
    red = sum(1 for row in px for pixel in row if is_ancestor(pixel))
    blue = sum(1 for row in px for pixel in row if near(pixel, BAR, 25))
    check(red > 200 and blue > 2000, "figure: ancestor (%d) or bar (%d) pixels missing" % (red, blue))


def check_sized(p, check, natural):
    """p: the picture drawn at twice its natural size (width, height)."""
    check((p.width, p.height) == (2 * natural[0], 2 * natural[1]),
          "sized: the page is %dx%d, not twice %dx%d" % ((p.width, p.height) + tuple(natural)))
    if (p.width, p.height) != (2 * natural[0], 2 * natural[1]):
        return
    p.px = [[p.px[2 * y][2 * x] for x in range(natural[0])] for y in range(natural[1])]
    p.width, p.height = natural

    def sized(ok, what):
        check(ok, "sized: " + what)

    check_ancestor(p, sized)
    check_labels("sized", p, check)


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

    checks = {"three": check_three, "ancestor": check_ancestor, "sisters": check_sisters,
              "consensus": check_consensus, "scaled": check_scaled}
    with tempfile.TemporaryDirectory() as work:
        for name, text in FIXTURES.items():
            open(os.path.join(work, name + ".nex"), "wb").write(text)
            args = [sys.argv[1], name + ".nex"]
            if name == "figure":
                args[1:1] = ["--figure=pdf,png"]
            if name == "sized":
                natural = svg_to_png.picture_size(os.path.join(work, "ancestor_tree1_MorvaKine.svg"))
                args[1:1] = ["--svg-size=%d" % (2 * natural[0])]
            if name == "scaled":
                open(os.path.join(work, "scale.tsv"), "w").write(SCALE)
                args[1:1] = ["--timescale", "scale.tsv"]
            run = subprocess.run(args, cwd=work, capture_output=True, timeout=120)
            if name == "figure" and run.returncode == 2 and b"without PDF and PNG" in run.stderr:
                print("figure: skipped (this build has no PDF and PNG output)")
                continue
            svg_path = os.path.join(work, name + ("_consensus_MorvaKine.svg" if name == "consensus"
                                                   else "_tree1_MorvaKine.svg"))
            if run.returncode != 0 or not os.path.exists(svg_path):
                failures.append("%s: the run wrote no picture (status %d)\n%s"
                                % (name, run.returncode, run.stdout.decode("latin-1")))
                continue
            try:
                picture = Picture(svg_path, os.path.join(work, name + ".png"))
            except ET.ParseError as error:
                failures.append("%s: the picture is not well-formed XML: %s" % (name, error))
                continue
            if name == "figure":
                check_figure(picture, check, work)
                continue
            if name == "sized":
                check_sized(picture, check, natural)
                continue
            checks[name](picture, check)
            check_labels(name, picture, check)

    for failure in failures:
        print("FAIL:", failure)
    print("pictures checked, %d problems" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
