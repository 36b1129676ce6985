#!/usr/bin/python3
"""Reads the results table and the consensus file with the tools users have.

Usage: check_result_files.py MORVAKINE EXAMPLE.nex

Runs `morvakine --quiet --score --table --consensus` on a four-taxon file
whose TREES block gives three trees (two of them share the clades (1,2) and
(3,4)), and `morvakine --quiet --table --consensus` on the example. The table
must read with Python's csv module, R's read.delim and pandas' read_csv: one row per tree of
the tree file, in its order and with its description, numbers or empty
fields only. The consensus must read in DendroPy, Biopython (Phylo.parse)
and R ape (read.nexus) with every taxon as a tip under its label and the
majority clades labelled with their percentages. Exits 0 when all holds, 1
otherwise, 77 when DendroPy or Biopython is missing (R, ape and pandas are
used where they are installed).
"""
import csv
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Failures  # noqa: E402

try:
    import dendropy
    from Bio import Phylo
except ImportError as missing:
    print("skipping: %s (install python3-dendropy and python3-biopython)" % missing)
    sys.exit(77)

FOUR = """#NEXUS
BEGIN TAXA;
  DIMENSIONS NTAX=4;
  TAXLABELS Alpha Beta Gamma Delta;
END;
BEGIN CHARACTERS;
  DIMENSIONS NCHAR=3;
  FORMAT SYMBOLS="0123456789" MISSING=?;
  MATRIX
Alpha 0 0 0
Beta  0 1 {01}
Gamma 1 1 1
Delta 1 0 {23}
;
END;
BEGIN ASSUMPTIONS;
  TYPESET * UNTITLED = unord: 1-2, strat: 3;
END;
BEGIN TREES;
  TREE a = [&R] ((1,2),(3,4));
  TREE b = [&R] ((3,4),(2)1);
  TREE c = [&R] ((1,3),(2,4));
END;
"""

failures = Failures()
check = failures.check


def tree_file_trees(path):
    """(debts, description) of each TREE of a tree file: the debts of the
    comment beside it, [debt T: morph M, strat S], as the strings T, M, S."""
    return [((t, m, s), d) for t, m, s, d in re.findall(
        r"TREE\tTree_\d+ = \t\[&R\]\t\[debt ([^:]*): morph ([^,]*), strat ([^]]*)\]\t(.*?);",
        open(path).read())]


def check_table(path, trees, name):
    """The table has a row per tree of the tree file, with its description
    and the debts the tree file gives beside it."""
    descriptions = [d for _, d in trees]
    with open(path, newline="") as f:
        rows = list(csv.reader(f, delimiter="\t"))
    header, body = rows[0], rows[1:]
    check(header[:3] == ["tree", "island", "total_debt"] and header[-1] == "description",
          "%s: header %s" % (name, header))
    check(len(body) == len(descriptions), "%s: %d rows for %d trees" % (name, len(body), len(descriptions)))
    for k, row in enumerate(body):
        check(len(row) == len(header), "%s row %d: %d fields" % (name, k + 1, len(row)))
        check(row[0] == str(k + 1), "%s row %d numbered %s" % (name, k + 1, row[0]))
        if k < len(descriptions):
            check(row[-1] == descriptions[k], "%s row %d: description %s" % (name, k + 1, row[-1]))
            check(tuple(row[2:5]) == trees[k][0],
                  "%s row %d: debts %s, beside the tree %s" % (name, k + 1, row[2:5], trees[k][0]))
        for value in row[1:-2]:
            if value != "":
                try:
                    check(math.isfinite(float(value)), "%s row %d: %s" % (name, k + 1, value))
                except ValueError:
                    failures.append("%s row %d: '%s' is not a number" % (name, k + 1, value))
    try:
        import pandas
    except ImportError:
        pandas = None
    if pandas is not None:
        frame = pandas.read_csv(path, sep="\t")
        check(frame.shape == (len(descriptions), 24) and str(frame["total_debt"].dtype) != "object",
              "%s: pandas read %s, total_debt %s" % (name, frame.shape, frame["total_debt"].dtype))
        check(frame["SCI_noanc"].dtype.kind in "if" and frame["MIG"].dtype.kind in "if",
              "%s: pandas read the fit columns as %s, %s"
              % (name, frame["SCI_noanc"].dtype, frame["MIG"].dtype))
    if shutil.which("Rscript"):
        r = subprocess.run(["Rscript", "-e", 't <- read.delim("%s"); cat(nrow(t), ncol(t), '
                            'is.numeric(t$total_debt), is.numeric(t$CI), is.numeric(t$GER_noanc), "\\n")' % path],
                           capture_output=True, text=True)
        check(r.stdout.split() == [str(len(descriptions)), "24", "TRUE", "TRUE", "TRUE"],
              "%s: R read.delim gave %r %s" % (name, r.stdout, r.stderr[-300:]))


def majority_clades_dendropy(path, labels):
    trees = dendropy.TreeList.get(path=path, schema="nexus", preserve_underscores=True)
    check(len(trees) == 2, "%s: DendroPy read %d trees" % (path, len(trees)))
    for tree in trees:
        check(sorted(n.taxon.label for n in tree.leaf_node_iter()) == sorted(labels),
              "%s: DendroPy tips" % path)
    return sorted((int(n.label), sorted(l.taxon.label for l in n.leaf_iter()))
                  for n in trees[1].internal_nodes() if n.label is not None)


def majority_clades_biopython(path, labels):
    trees = list(Phylo.parse(path, "nexus"))
    check(len(trees) == 2, "%s: Biopython read %d trees" % (path, len(trees)))
    for tree in trees:
        check(sorted(t.name for t in tree.get_terminals()) == sorted(labels), "%s: Biopython tips" % path)
    return sorted((int(c.branch_length), sorted(t.name for t in c.get_terminals()))
                  for c in trees[1].get_nonterminals() if c.branch_length)


def check_consensus(path, labels, expected=None):
    from_dendropy = majority_clades_dendropy(path, labels)
    from_biopython = majority_clades_biopython(path, labels)
    check(from_dendropy == from_biopython,
          "%s: DendroPy %s, Biopython %s" % (path, from_dendropy, from_biopython))
    check(all(50 < p <= 100 for p, _ in from_dendropy), "%s: percentages %s" % (path, from_dendropy))
    if expected is not None:
        check(from_dendropy == expected, "%s: majority clades %s" % (path, from_dendropy))
    comment = re.search(r"\[(Consensus of .*?)\]", open(path).read(), re.S).group(1)
    for label in labels:
        check(re.search(r"\t\d+\t%s\t\d+\t\d+\n" % re.escape(label), comment) is not None,
              "%s: no ancestor line for %s" % (path, label))
    if shutil.which("Rscript") and subprocess.run(["Rscript", "-e", "library(ape)"],
                                                  capture_output=True).returncode == 0:
        r = subprocess.run(["Rscript", "-e", 'library(ape); t <- read.nexus("%s"); '
                            'cat(length(t), sort(t$majority$tip.label), "|", '
                            'sort(as.integer(t$majority$node.label[t$majority$node.label != ""])), "\\n")'
                            % path], capture_output=True, text=True)
        want = [str(2)] + sorted(labels) + ["|"] + sorted(str(p) for p, _ in from_dendropy)
        check(r.stdout.split() == want, "%s: ape gave %r %s" % (path, r.stdout, r.stderr[-300:]))


def run(program, work, name, options):
    r = subprocess.run([program, "--quiet"] + options + [name], cwd=work, capture_output=True,
                       text=True, timeout=300)
    check(r.returncode == 0, "%s: status %d\n%s" % (name, r.returncode, r.stdout[-2000:]))
    return os.path.join(work, name.split(".")[0])


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    program = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as work:
        open(os.path.join(work, "four.nex"), "w").write(FOUR)
        stem = run(program, work, "four.nex", ["--score", "--table", "--consensus"])
        labels = ["Alpha", "Beta", "Gamma", "Delta"]
        trees = tree_file_trees(stem + "_trees_MorvaKine.nex")
        descriptions = [d for _, d in trees]
        check(descriptions == ["((1,2),(3,4))", "((3,4),(2)1)", "((1,3),(2,4))"],
              "four.nex: tree file %s" % descriptions)
        check_table(stem + "_results_MorvaKine.tsv", trees, "four.nex table")
        check_consensus(stem + "_consensus_MorvaKine.nex", labels,
                        [(67, ["Alpha", "Beta"]), (67, ["Delta", "Gamma"])])

        shutil.copy(sys.argv[2], work)
        name = os.path.basename(sys.argv[2])
        stem = run(program, work, name, ["--table", "--consensus"])
        text = open(stem + "_trees_MorvaKine.nex").read()
        labels = [l.strip().rstrip(",").split("\t")[1]
                  for l in re.search(r"TRANSLATE(.*?);", text, re.S).group(1).strip().splitlines()]
        check_table(stem + "_results_MorvaKine.tsv", tree_file_trees(stem + "_trees_MorvaKine.nex"),
                    name + " table")
        check_consensus(stem + "_consensus_MorvaKine.nex", labels)
    return failures.report("result files checked, %d problems" % len(failures))


if __name__ == "__main__":
    sys.exit(main())
