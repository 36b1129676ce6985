#!/usr/bin/python3
"""Compares the per-character steps of the changes table with R phangorn.

Usage: check_character_steps.py MORVAKINE

Writes a matrix of random unordered characters (states 0-3 and missing
cells, no stratigraphic character, so no tip is an ancestor) with a TREES
block of random rooted trees, runs `morvakine --score --changes=all`
on it, and compares the steps of every character on every tree with
phangorn's `fitch(tree, data, site="site")`; checks too that the steps of a
tree sum to its total debt and that no character changes unambiguously on
more branches than its steps. Exits 0 when all agree, 1 otherwise, 77 when
R's phangorn is missing.
"""
import csv
import os
import random
import shutil
import subprocess
import sys
import tempfile

NTAXA, NCHARS, NTREES = 12, 30, 8


def random_tree(rng, names):
    clades = list(names)
    while len(clades) > 1:
        a = clades.pop(rng.randrange(len(clades)))
        b = clades.pop(rng.randrange(len(clades)))
        clades.append("(%s,%s)" % (a, b))
    return clades[0]


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    if not shutil.which("Rscript") or subprocess.run(
            ["Rscript", "-e", "library(phangorn)"], capture_output=True).returncode != 0:
        print("skipping: R phangorn is missing (install r-cran-phangorn)")
        return 77
    program = os.path.abspath(sys.argv[1])
    rng = random.Random(28)
    labels = ["T%d" % (t + 1) for t in range(NTAXA)]
    rows = ["".join(rng.choice("00112233?") for _ in range(NCHARS)) for _ in range(NTAXA)]
    trees = [random_tree(rng, [str(t + 1) for t in range(NTAXA)]) for _ in range(NTREES)]
    failures = []
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "steps.nex"), "w") as f:
            f.write("#NEXUS\nBEGIN TAXA;\n\tDIMENSIONS NTAX=%d;\n\tTAXLABELS %s;\nEND;\n"
                    % (NTAXA, " ".join(labels)))
            f.write("BEGIN CHARACTERS;\n\tDIMENSIONS NCHAR=%d;\n\tFORMAT SYMBOLS=\"0123\" MISSING=?;\n"
                    "\tMATRIX\n" % NCHARS)
            for label, row in zip(labels, rows):
                f.write("%s %s\n" % (label, row))
            f.write(";\nEND;\nBEGIN TREES;\n")
            for k, tree in enumerate(trees):
                f.write("\tTREE t%d = [&R] %s;\n" % (k + 1, tree))
            f.write("END;\n")
        run = subprocess.run([program, "--score", "--changes=all", "steps.nex"], cwd=work,
                             capture_output=True, text=True, timeout=300)
        if run.returncode != 0:
            print("FAIL: status %d\n%s" % (run.returncode, run.stdout[-2000:]))
            return 1
        table = list(csv.DictReader(open(os.path.join(work, "steps_changes_MorvaKine.tsv"), newline=""),
                                    delimiter="\t"))
        with open(os.path.join(work, "matrix.txt"), "w") as f:
            for label, row in zip(labels, rows):
                f.write("%s %s\n" % (label, " ".join(row)))
        with open(os.path.join(work, "trees.nwk"), "w") as f:
            for tree in trees:
                named = tree
                for t in range(NTAXA, 0, -1):  # T12 before T1
                    named = named.replace("(%d," % t, "(T%d," % t).replace(",%d)" % t, ",T%d)" % t)
                f.write(named + ";\n")
        script = ('suppressMessages(library(phangorn)); '
                  'm <- as.matrix(read.table("matrix.txt", row.names=1, colClasses="character")); '
                  'd <- phyDat(m, type="USER", levels=c("0","1","2","3"), ambiguity="?"); '
                  'trees <- read.tree("trees.nwk"); '
                  'for (i in seq_along(trees)) '
                  'cat(fitch(trees[[i]], d, site="site")[attr(d, "index")], "\\n")')
        r = subprocess.run(["Rscript", "-e", script], cwd=work, capture_output=True, text=True)
        phangorn = [line.split() for line in r.stdout.splitlines() if line.strip()]
        if len(phangorn) != NTREES:
            print("FAIL: phangorn gave %r %s" % (r.stdout, r.stderr[-500:]))
            return 1
        debts = {}
        for line in run.stdout.splitlines():
            fields = line.split("\t")
            if len(fields) == 6 and fields[1].isdigit():
                debts[int(fields[1])] = float(fields[2])
        for k in range(NTREES):
            ours = {int(row["character"]): float(row["steps"]) for row in table
                    if row["tree"] == str(k + 1) and row["record"] == "character"}
            changed = {}
            for row in table:
                if row["tree"] == str(k + 1) and row["record"] == "change":
                    changed[int(row["character"])] = changed.get(int(row["character"]), 0) + 1
            for c in range(1, NCHARS + 1):
                want = float(phangorn[k][c - 1])
                if c in ours and ours[c] != want:
                    failures.append("tree %d character %d: %g steps, phangorn %g" % (k + 1, c, ours[c], want))
                if c not in ours and want != 0:
                    failures.append("tree %d character %d missing (phangorn %g)" % (k + 1, c, want))
                if changed.get(c, 0) > ours.get(c, 0):
                    failures.append("tree %d character %d: %d changes for %g steps"
                                    % (k + 1, c, changed[c], ours.get(c, 0)))
            if abs(sum(ours.values()) - debts.get(k + 1, -1)) > 1e-6:
                failures.append("tree %d: steps sum to %g, total debt %s"
                                % (k + 1, sum(ours.values()), debts.get(k + 1)))
    for failure in failures:
        print("FAIL:", failure)
    print("character steps against phangorn: %d problems" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
