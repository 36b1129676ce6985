#!/usr/bin/env python3
"""Writes the large structured seeds of the second fuzzing run into a folder.

The saved corpus holds inputs of at most 16 kB, and random mutation of such
inputs never grows a tree description tens of thousands of levels deep or a
count at the readers' limits. These seeds have that structure already, so
that the run with the larger input cap starts from it:

- deep TREES descriptions of 2,000 to 35,000 taxa (every parenthesis
  opened first, and every one closed last), with labels and a TRANSLATE
  table;
- a tree of 999 taxa written in numbers (the largest tip number the reader
  takes has three digits), ladders both ways and fixed ancestors;
- the largest taxa count the readers take, and counts beside and beyond
  the taxa and character limits;
- an OUTGROUP list naming each of 20,000 taxa;
- long rows (a few taxa; the shorter ones are searched), long labels and
  long tokens;
- interleaved matrices of many parts, with Windows line ends in one.

Every file stays under 1 MiB (the cap of that run: libFuzzer cuts longer
inputs) and the whole set is a few megabytes; it is written at the time of
the run (`.ci/run`) rather than kept in the repository. The output is the
same on every call.

usage: make_large_seeds.py <folder>
"""
import os
import sys

# Largest input of the large-input run (-max_len); every seed stays below.
MAX_SEED = 1 << 20
# The readers' limits (data/CountLimits.h).
MAX_TAXA = 100000
MAX_CHRS = 1000000


def short_label(k):
    """A short distinct label for taxon k (1-based): a, b, ..., z, ba, bb, ..."""
    letters = "abcdefghijklmnopqrstuvwxyz"
    text = ""
    k -= 1
    while True:
        text = letters[k % 26] + text
        k //= 26
        if k == 0:
            return text


def matrix_rows(labels, cell):
    return "".join(f"{label} {cell(t)}\n" for t, label in enumerate(labels, 1))


def opening_ladder(tips):
    """((((t1,t2),t3),...),tn): every parenthesis opened first."""
    parts = ["(" * (len(tips) - 1), f"{tips[0]},{tips[1]})"]
    parts.extend(f",{tip})" for tip in tips[2:])
    return "".join(parts)


def closing_ladder(tips):
    """(t1,(t2,(t3,...(tn-1,tn)...))): every parenthesis closed last."""
    parts = [f"({tip}," for tip in tips[:-1]]
    parts.append(tips[-1])
    parts.append(")" * (len(tips) - 1))
    return "".join(parts)


def translate_table(labels):
    return "\tTRANSLATE\n" + ",\n".join(f"\t\t{t} {label}" for t, label in
                                        enumerate(labels, 1)) + ";\n"


def deep_opening():
    """35,000 taxa in TAXA and CHARACTERS blocks; one tree opening every
    parenthesis first, with a TRANSLATE table."""
    n = 35000
    labels = [short_label(t) for t in range(1, n + 1)]
    return ("#NEXUS\nBEGIN TAXA;\n\tDIMENSIONS NTAX=%d;\nEND;\n"
            "BEGIN CHARACTERS;\n\tDIMENSIONS NCHAR=1;\n\tFORMAT SYMBOLS=\"01\" MISSING=?;\n"
            "\tMATRIX\n%s;\nEND;\n"
            "BEGIN TREES;\n%s\tTREE opening = [&R] %s;\nEND;\n"
            % (n, matrix_rows(labels, lambda t: t % 2), translate_table(labels[:3000]),
               opening_ladder(labels)))


def deep_closing():
    """35,000 taxa in a DATA block; one tree closing every parenthesis
    last, its tips quoted, and a shallow tree beside it."""
    n = 35000
    labels = [short_label(t) for t in range(1, n + 1)]
    quoted = [f"'{label}'" for label in labels]
    balanced = "((a,b),(c,d))"
    return ("#NEXUS\nBEGIN DATA;\n\tDIMENSIONS NTAX=%d NCHAR=2;\n\tMATRIX\n%s;\nEND;\n"
            "BEGIN TREES;\n\tTREE closing = %s;\n\tTREE part = %s;\nEND;\n"
            "BEGIN MORVAKINE;\n\tSTARTTREES;\n\tMAXTREES=5;\n\tOUTGROUP a;\nEND;\n"
            % (n, matrix_rows(labels, lambda t: f"{t % 2}{t % 3 if t % 7 else '?'}"),
               closing_ladder(quoted), balanced))


def deep_both(n):
    """A DATA block of n taxa T1..Tn and both ladders by label in one TREES
    block, used as start trees."""
    labels = [f"T{t}" for t in range(1, n + 1)]
    return ("#NEXUS\nBEGIN DATA;\n\tDIMENSIONS NTAX=%d NCHAR=2;\n\tMATRIX\n%s;\nEND;\n"
            "BEGIN TREES;\n\tTREE opening = [&R] %s;\n\tTREE closing = [&R] %s;\nEND;\n"
            "BEGIN MORVAKINE;\n\tSTARTTREES;\nEND;\n"
            % (n, matrix_rows(labels, lambda t: f"{t % 2}{(t // 2) % 2}"),
               opening_ladder(labels), closing_ladder(labels)))


def numbered_999():
    """999 taxa, trees written in tip numbers: both ladders, a tree whose
    tips stand as ancestors ("(a)t" and "(a t)"), a TRANSLATE table."""
    n = 999
    labels = [f"Taxon_{t}" for t in range(1, n + 1)]
    numbers = [str(t) for t in range(1, n + 1)]
    # A tip kept as the ancestor of the clade before it, in both forms, and
    # the next tip joined: ((((1,2))3,4) 5),6)...
    text = "(1,2)"
    for t in range(3, n, 2):
        fixed = ("(%s)%d" if t % 4 == 3 else "(%s %d)") % (text, t)
        text = "(%s,%d)" % (fixed, t + 1)
    fixed = "(%s)%d" % (text, n)
    return ("#NEXUS\nBEGIN TAXA;\n\tDIMENSIONS NTAX=%d;\n\tTAXLABELS\n%s\n\t;\nEND;\n"
            "BEGIN CHARACTERS;\n\tDIMENSIONS NCHAR=3;\n\tMATRIX\n%s;\nEND;\n"
            "BEGIN ASSUMPTIONS;\n\tTYPESET * UNTITLED = unord: 1, ord: 2, strat: 3;\nEND;\n"
            "BEGIN TREES;\n%s\tTREE opening = %s;\n\tTREE closing = %s;\n"
            "\tTREE fixed = %s;\nEND;\n"
            % (n, "\n".join("\t\t" + label for label in labels),
               matrix_rows(labels, lambda t: f"{t % 2}{t % 3}{{{t % 5}{t % 5 + 1}}}"),
               translate_table(labels), opening_ladder(numbers), closing_ladder(numbers),
               fixed))


def largest_taxa():
    """The largest taxa count the readers take, every row given, and a
    tree that names a few of the taxa."""
    n = MAX_TAXA
    labels = [short_label(t) for t in range(1, n + 1)]
    return ("#NEXUS\nBEGIN DATA;\n\tDIMENSIONS NTAX=%d NCHAR=1;\n\tMATRIX\n%s;\nEND;\n"
            "BEGIN TREES;\n\tTREE few = ((a,b),(c,(d,e)));\nEND;\n"
            % (n, matrix_rows(labels, lambda t: t % 3)))


def outgroup_list():
    """20,000 taxa, every one named in one OUTGROUP list (last first),
    with names that are not labels and taxon numbers among them."""
    n = 20000
    labels = [short_label(t) for t in range(1, n + 1)]
    names = labels[::-1] + ["missing", "'quoted name'", "12345", "0"] + labels[:50]
    return ("#NEXUS\nBEGIN DATA;\n\tDIMENSIONS NTAX=%d NCHAR=1;\n\tMATRIX\n%s;\nEND;\n"
            "BEGIN MORVAKINE;\n\tOUTGROUP %s;\n\tOUTGROUP %s;\nEND;\n"
            % (n, matrix_rows(labels, lambda t: t % 2), " ".join(names), labels[-1]))


def counts_at_limits():
    """Counts beyond the limits (each block is skipped with a warning), a
    small matrix that is read, and last the largest counts both at once,
    which the matrix store refuses (that ends the run)."""
    blocks = []
    for ntax, nchar in [(MAX_TAXA + 1, 1), (2, MAX_CHRS + 1), (2147483647, 1),
                        (4294967297, 3), (3, 2147483648), (-1, 3), (0, 0)]:
        blocks.append("BEGIN DATA;\n\tDIMENSIONS NTAX=%d NCHAR=%d;\n\tMATRIX\n"
                      "a 0\nb 1\n;\nEND;\n" % (ntax, nchar))
    blocks.append("BEGIN TAXA;\n\tDIMENSIONS NTAX=%d;\nEND;\n" % (MAX_TAXA + 1))
    blocks.append("BEGIN CHARACTERS;\n\tDIMENSIONS NCHAR=%d;\nEND;\n" % (MAX_CHRS + 1))
    blocks.append("BEGIN DATA;\n\tDIMENSIONS NTAX=4 NCHAR=3;\n\tMATRIX\n"
                  "a 001\nb 011\nc 111\nd 110\n;\nEND;\n")
    blocks.append("BEGIN DATA;\n\tDIMENSIONS NTAX=%d NCHAR=%d;\n\tMATRIX\n"
                  "a 0\nb 1\n;\nEND;\n" % (MAX_TAXA, MAX_CHRS))
    return "#NEXUS\n" + "".join(blocks)


def counts_with_short_matrix():
    """The largest taxa count with a matrix of two rows, and a TAXA count
    beyond the limit before a CHARACTERS block at the largest character
    count with a matrix of one row."""
    return ("#NEXUS\nBEGIN DATA;\n\tDIMENSIONS NTAX=%d NCHAR=1;\n\tMATRIX\nA 0\nB 1\n;\nEND;\n"
            "BEGIN TAXA;\n\tDIMENSIONS NTAX=%d;\nEND;\n"
            "BEGIN CHARACTERS;\n\tDIMENSIONS NCHAR=%d;\n\tMATRIX\nA 0\n;\nEND;\n"
            % (MAX_TAXA, MAX_TAXA + 1, MAX_CHRS))


def widest_rows():
    """Two taxa with rows of 450,000 cells, as near the character limit as
    the input cap allows (read, not searched)."""
    nchar = 450000
    first = "".join(str(c % 3) for c in range(nchar))
    second = "".join("?" if c % 11 == 0 else str((c // 7) % 3) for c in range(nchar))
    return ("#NEXUS\nBEGIN DATA;\n\tDIMENSIONS NTAX=2 NCHAR=%d;\n\tMATRIX\n"
            "One %s\nTwo %s\n;\nEND;\n" % (nchar, first, second))


def long_rows():
    """Four taxa with rows of 30,000 cells (as long as the pipeline still
    searches), state groups and missing cells among them, all character
    kinds and weights."""
    n, nchar = 4, 30000
    labels = ["Alpha", "Beta", "Gamma", "Delta"]

    def row(t):
        cells = []
        for c in range(nchar):
            k = (t * 7 + c * 13) % 29
            cells.append("{01}" if k == 0 else "?" if k == 1 else "(12)" if k == 2 else str(k % 3))
        return "".join(cells)

    return ("#NEXUS\nBEGIN DATA;\n\tDIMENSIONS NTAX=%d NCHAR=%d;\n"
            "\tFORMAT SYMBOLS=\"012\" MISSING=? GAP=-;\n\tMATRIX\n%s;\nEND;\n"
            "BEGIN ASSUMPTIONS;\n\tTYPESET * UNTITLED = unord: 1-15000, ord: 15001-29999, "
            "strat: 30000;\n\tWTSET * UNTITLED = 2: 1-1000, 0.5: 1001-2000;\n"
            "\tEXSET * UNTITLED = 5-10 20000-20100;\nEND;\n"
            "BEGIN MORVAKINE;\n\tMAXTREES=3;\n\tOUTGROUP Alpha;\nEND;\n"
            % (n, nchar, "".join(f"{label} {row(t)}\n" for t, label in enumerate(labels, 1))))


def long_labels():
    """Labels far longer than the program keeps, quoted ones with doubled
    quotes and NEXUS punctuation, long comments, a long tip token."""
    names = ["A" * 5000, "'quoted label (with) [punct]; END;'", "B" * 29, "C" * 30,
             "'" + "q" * 3000 + "'", "x" * 100000]
    rows = "".join(f"{name} {k % 2}{k % 3}\n" for k, name in enumerate(names))
    comment = "[" + "comment " * 20000 + "]"
    return ("#NEXUS\n%s\nBEGIN TAXA;\n\tDIMENSIONS NTAX=%d;\n\tTAXLABELS %s;\nEND;\n"
            "BEGIN CHARACTERS;\n\tDIMENSIONS NCHAR=2;\n\tMATRIX\n%s;\nEND;\n"
            "BEGIN TREES;\n\tTRANSLATE 1 %s, 2 %s;\n\tTREE long = %s ((%s,%s),((%s,%s),%s));\n"
            "\tTREE numbered = ((1,2),((3,4),(5,6)));\n"
            "END;\nBEGIN MORVAKINE;\n\tOUTGROUP %s;\n\tMAXTREES=4;\nEND;\n"
            % (comment, len(names), " ".join(names), rows, "'it''s quoted'", "t" * 50000, comment,
               names[0], names[1], names[2], names[3], names[4], names[5]))


def interleaved(ntax, parts, width, crlf):
    """An interleaved matrix of `parts` parts of `width` characters."""
    labels = [f"Taxon_{short_label(t)}" for t in range(1, ntax + 1)]
    body = []
    for p in range(parts):
        for t, label in enumerate(labels, 1):
            cells = "".join(str((t * p + c) % 3) if (t + p + c) % 17 else "?"
                            for c in range(width))
            body.append(f"{label}  {cells}\n")
        body.append("\n")
    text = ("#NEXUS\nBEGIN DATA;\n\tDIMENSIONS NTAX=%d NCHAR=%d;\n"
            "\tFORMAT INTERLEAVE SYMBOLS=\"012\" MISSING=?;\n\tMATRIX\n%s;\nEND;\n"
            "BEGIN MORVAKINE;\n\tMAXTREES=4;\n\tOUTGROUP %s;\nEND;\n"
            % (ntax, parts * width, "".join(body), labels[0]))
    return text.replace("\n", "\r\n") if crlf else text


SEEDS = {
    "deep-opening-35000": deep_opening,
    "deep-closing-35000": deep_closing,
    "deep-both-2000": lambda: deep_both(2000),
    "deep-both-20000": lambda: deep_both(20000),
    "numbered-999": numbered_999,
    "largest-taxa-count": largest_taxa,
    "outgroup-list": outgroup_list,
    "counts-at-limits": counts_at_limits,
    "counts-short-matrix": counts_with_short_matrix,
    "long-rows": long_rows,
    "widest-rows": widest_rows,
    "long-labels": long_labels,
    # Eight taxa (searched) in 4,000 parts, and 60 taxa in 500 parts.
    "interleaved-parts-8": lambda: interleaved(8, 4000, 4, False),
    "interleaved-parts-60-crlf": lambda: interleaved(60, 500, 12, True),
}


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_large_seeds.py <folder>")
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    total = 0
    for name, make in SEEDS.items():
        data = make().encode("latin-1")
        if len(data) > MAX_SEED:
            sys.exit(f"{name}: {len(data)} bytes, more than the cap of {MAX_SEED}")
        with open(os.path.join(out, name + ".nex"), "wb") as f:
            f.write(data)
        total += len(data)
    print(f"{len(SEEDS)} large seeds ({total} bytes) in {out}")


if __name__ == "__main__":
    main()
