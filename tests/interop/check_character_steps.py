#!/usr/bin/python3
"""Compares the per-character steps of the changes table with R phangorn.

Usage: check_character_steps.py MORVAKINE

Writes a matrix of random unordered characters (states 0-3 and missing
cells, no stratigraphic character, so no tip is an ancestor) with a TREES
block of random rooted trees, runs `morvakine --score --changes=all`
on it, and compares the steps of every character on every tree with
phangorn's `fitch(tree, data, site="site")`; checks too that the steps of a
tree sum to its total debt and that no character changes unambiguously on
more branches than its steps. Then, on a matrix of binary characters with
missing cells, runs `--changes=all,acctran` and compares the number of
changes on every branch with the branch lengths of phangorn's `acctran()`
(the two branches at the root as one: phangorn halves a change that could
be on either, the program puts it on one). Exits 0 when all agree, 1
otherwise, 77 when R's phangorn is missing.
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


def newick_with_labels(tree):
    named = tree
    for t in range(NTAXA, 0, -1):  # T12 before T1
        named = named.replace("(%d," % t, "(T%d," % t).replace(",%d)" % t, ",T%d)" % t)
    return named


def write_nexus(path, labels, rows, symbols, trees):
    """A matrix without strata and the trees to score, numbered in matrix order."""
    with open(path, "w") as f:
        f.write("#NEXUS\nBEGIN TAXA;\n\tDIMENSIONS NTAX=%d;\n\tTAXLABELS %s;\nEND;\n"
                % (len(labels), " ".join(labels)))
        f.write("BEGIN CHARACTERS;\n\tDIMENSIONS NCHAR=%d;\n\tFORMAT SYMBOLS=\"%s\" MISSING=?;\n"
                "\tMATRIX\n" % (len(rows[0]), symbols))
        for label, row in zip(labels, rows):
            f.write("%s %s\n" % (label, row))
        f.write(";\nEND;\nBEGIN TREES;\n")
        for k, tree in enumerate(trees):
            f.write("\tTREE t%d = [&R] %s;\n" % (k + 1, tree))
        f.write("END;\n")


def write_r_inputs(matrix_path, trees_path, labels, rows, trees):
    """The same matrix and trees for R: a table of cells, Newick by label."""
    with open(matrix_path, "w") as f:
        for label, row in zip(labels, rows):
            f.write("%s %s\n" % (label, " ".join(row)))
    with open(trees_path, "w") as f:
        for tree in trees:
            f.write(newick_with_labels(tree) + ";\n")


def score_with_changes(program, work, stem, changes, labels, rows, symbols, trees):
    """--score with the changes table on the matrix and trees; the run and the table's rows
    (none when the run failed)."""
    write_nexus(os.path.join(work, stem + ".nex"), labels, rows, symbols, trees)
    run = subprocess.run([program, "--score", changes, stem + ".nex"], cwd=work,
                         capture_output=True, text=True, timeout=300)
    if run.returncode != 0:
        return run, []
    with open(os.path.join(work, stem + "_changes_MorvaKine.tsv"), newline="") as f:
        return run, list(csv.DictReader(f, delimiter="\t"))


def check_acctran(program, work, rng, labels, trees):
    """The ACCTRAN changes per branch of binary characters against phangorn."""
    rows = ["".join(rng.choice("01") for _ in range(NCHARS)) for _ in range(NTAXA)]
    run, table = score_with_changes(program, work, "acc", "--changes=all,acctran", labels, rows,
                                    "01", trees)
    if run.returncode != 0:
        return ["acctran run: status %d\n%s" % (run.returncode, run.stdout[-2000:])]
    write_r_inputs(os.path.join(work, "acc_matrix.txt"), os.path.join(work, "acc_trees.nwk"),
                   labels, rows, trees)
    # Character by character, each branch as the sorted taxa below it and
    # phangorn's length; the root's two branches both as "root".
    script = ('suppressMessages(library(phangorn)); '
              'm <- as.matrix(read.table("acc_matrix.txt", row.names=1, colClasses="character")); '
              'd <- phyDat(m, type="USER", levels=c("0","1")); '
              'trees <- read.tree("acc_trees.nwk"); '
              'for (i in seq_along(trees)) for (j in seq_len(ncol(m))) { '
              't <- acctran(trees[[i]], subset(d, select=j, site.pattern=FALSE)); '
              'root <- Ntip(t) + 1; '
              'for (e in seq_len(nrow(t$edge))) { '
              'below <- t$edge[e, 2]; '
              'tips <- if (below <= Ntip(t)) t$tip.label[below] else '
              't$tip.label[Descendants(t, below)[[1]]]; '
              'cat(i, j, if (t$edge[e, 1] == root) "root" else paste(sort(tips), collapse=";"), '
              't$edge.length[e], "\\n") } }')
    r = subprocess.run(["Rscript", "-e", script], cwd=work, capture_output=True, text=True)
    theirs = {}
    for line in r.stdout.splitlines():
        fields = line.split()
        if len(fields) == 4:
            key = (int(fields[0]), int(fields[1]), fields[2])
            theirs[key] = theirs.get(key, 0.0) + float(fields[3])
    if len(theirs) < NTREES * NCHARS:
        return ["phangorn acctran gave %r %s" % (r.stdout[:500], r.stderr[-500:])]
    root_clades = {}
    for (tree, chr, branch) in theirs:
        root_clades.setdefault(tree, set()).add(branch)
    ours = {}
    for row in table:
        if row["record"] != "change":
            continue
        tree, chr = int(row["tree"]), int(row["character"])
        branch = ";".join(sorted(n.strip() for n in row["taxa"].split(";")))
        # The root's two branches are one for phangorn.
        if branch not in root_clades[tree]:
            branch = "root"
        ours[(tree, chr, branch)] = ours.get((tree, chr, branch), 0) + 1
    # Where phangorn places every change of a character whole, the ACCTRAN
    # reconstruction is unique and the branches must agree. Where the root's
    # state is open phangorn leaves the change of some node undecided and
    # gives each of its two branches half of it, a half the program has
    # put whole on one of them: those branches differ by a half.
    halved = {(t, c) for (t, c, _), v in theirs.items() if abs(v - round(v)) > 1e-6}
    failures, exact = [], 0
    for key in sorted(set(ours) | set(theirs)):
        margin = 0.5 + 1e-6 if key[:2] in halved else 1e-6
        if abs(ours.get(key, 0) - theirs.get(key, 0.0)) > margin:
            failures.append("acctran tree %d character %d branch %s: %d changes, phangorn %g"
                            % (key[0], key[1], key[2], ours.get(key, 0), theirs.get(key, 0.0)))
    for t in range(1, NTREES + 1):
        for c in range(1, NCHARS + 1):
            mine = sum(v for k, v in ours.items() if k[:2] == (t, c))
            total = sum(v for k, v in theirs.items() if k[:2] == (t, c))
            exact += (t, c) not in halved
            if abs(mine - total) > 1e-6:
                failures.append("acctran tree %d character %d: %d changes, phangorn %g"
                                % (t, c, mine, total))
    print("acctran against phangorn: %d characters on trees compared, %d of them branch by branch"
          % (NTREES * NCHARS, exact))
    return failures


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
        run, table = score_with_changes(program, work, "steps", "--changes=all", labels, rows,
                                        "0123", trees)
        if run.returncode != 0:
            print("FAIL: status %d\n%s" % (run.returncode, run.stdout[-2000:]))
            return 1
        write_r_inputs(os.path.join(work, "matrix.txt"), os.path.join(work, "trees.nwk"),
                       labels, rows, trees)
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
        failures += check_acctran(program, work, rng, labels, trees)
    for failure in failures:
        print("FAIL:", failure)
    print("character steps against phangorn: %d problems" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
