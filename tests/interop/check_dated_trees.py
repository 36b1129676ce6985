#!/usr/bin/python3
"""Reads the dated trees file in R's ape, DendroPy and Biopython as they are.

Usage: check_dated_trees.py MORVAKINE DATA.nex [--reps N] [DATA.nex [--reps N] ...]

Runs `morvakine --quiet --dated` on each file (with --reps when given) and
reads STEM_dated_MorvaKine.nex in each tool. Every tree must have every
taxon of the matrix as a tip, once. The taxa that the tree file
(STEM_trees_MorvaKine.nex) places as ancestors, the number after a ')',
must stand on branches of length 0, marked [&ancestor=1] (an annotation in
DendroPy, the tip's comment in Biopython; ape passes it over); every other tip's distance from the
root must be its last appearance less the root's interval, and an
ancestor's the earliest first appearance among the tips below its parent
(the node at which its descendants branch off) less the root's. The root's
interval, given in each tree's comment as root.interval, must be the
earliest first appearance of all. The ranges are read from the matrix (the
stratigraphic column is the last one). Exits 0 when all holds, 1 otherwise,
77 when DendroPy, Biopython, Rscript or ape is missing.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import Failures, strat_ranges  # noqa: E402

try:
    import dendropy
    from Bio import Phylo
except ImportError as missing:
    print("skipping: %s (install python3-dendropy and python3-biopython)" % missing)
    sys.exit(77)
if shutil.which("Rscript") is None or subprocess.run(
        ["Rscript", "-e", "library(ape)"], capture_output=True).returncode != 0:
    print("skipping: R's ape is missing (install r-cran-ape)")
    sys.exit(77)

failures = Failures()
check = failures.check

# For each tree: for each tip its label, distance from the root, branch
# length and the tips below its parent, one line per tip ("|" between the
# fields, ";" between the tips below the parent); a line "tree" first.
APE = r'''
library(ape)
trees <- read.nexus(commandArgs(TRUE)[1])
if (inherits(trees, "phylo")) trees <- list(trees)
for (k in seq_along(trees)) {
  tr <- trees[[k]]  # [[ ]] gives back the labels that read.nexus shares out
  cat("tree\n")
  n <- Ntip(tr)
  depth <- node.depth.edgelength(tr)
  for (i in seq_len(n)) {
    e <- which(tr$edge[, 2] == i)
    parent <- tr$edge[e, 1]
    below <- extract.clade(tr, parent)$tip.label
    cat(tr$tip.label[i], depth[i], tr$edge.length[e], paste(below, collapse = ";"), sep = "|")
    cat("\n")
  }
}
'''


def ranges(path):
    """Label -> (first, last) from the last column of the matrix."""
    return strat_ranges(path)


def tree_file_ancestors(path, labels):
    """For each tree of the tree file, the labels of its ancestors."""
    text = open(path).read()
    return [{labels[int(k) - 1] for k in re.findall(r"\)(\d+)", d)}
            for d in re.findall(r"TREE\tTree_\d+ = \t\[&R\]\t(.*?);", text)]


def from_ape(path):
    r = subprocess.run(["Rscript", "-e", APE, path], capture_output=True, text=True)
    check(r.returncode == 0, "%s: ape failed: %s" % (path, r.stderr[-500:]))
    trees = []
    for line in r.stdout.splitlines():
        if line == "tree":
            trees.append([])
        elif trees:
            label, depth, length, below = line.split("|")
            trees[-1].append((label, float(depth), float(length), below.split(";"), None))
    return trees


def from_dendropy(path):
    trees = dendropy.TreeList.get(path=path, schema="nexus", preserve_underscores=True)
    out = []
    for tree in trees:
        check(tree.is_rooted, "%s: DendroPy reads an unrooted tree" % path)
        out.append([(leaf.taxon.label, leaf.distance_from_root(), leaf.edge.length,
                     [l.taxon.label for l in leaf.parent_node.leaf_nodes()],
                     any(a.name == "ancestor" and a.value == "1" for a in leaf.annotations))
                    for leaf in tree.leaf_node_iter()])
    return out


def from_biopython(path):
    out = []
    for tree in Phylo.parse(path, "nexus"):
        tips = []
        for tip in tree.get_terminals():
            route = tree.get_path(tip)
            parent = route[-2] if len(route) > 1 else tree.root
            tips.append((tip.name.strip("'"), tree.distance(tip), tip.branch_length,
                         [t.name.strip("'") for t in parent.get_terminals()],
                         tip.comment == "[&ancestor=1]"))
        out.append(tips)
    return out


def check_tool(tool, trees, name, span, ancestors, roots):
    check(len(trees) == len(ancestors),
          "%s %s: %d trees for the %d of the tree file" % (name, tool, len(trees), len(ancestors)))
    for k, (tips, anc) in enumerate(zip(trees, ancestors)):
        where = "%s %s tree %d" % (name, tool, k + 1)
        check(sorted(t[0] for t in tips) == sorted(span),
              "%s: tips %s" % (where, sorted(t[0] for t in tips)))
        root = min(f for f, _ in span.values())
        check(roots[k] == root, "%s: root.interval %s, earliest first appearance %d"
              % (where, roots[k], root))
        for label, depth, length, below, marked in tips:
            if label not in span:
                continue
            check(marked is None or marked == (label in anc),
                  "%s: %s marked as an ancestor: %s" % (where, label, marked))
            if label in anc:
                check(length == 0, "%s: ancestor %s on a branch of %s" % (where, label, length))
                want = min(span[b][0] for b in below) - root
            else:
                want = span[label][1] - root
            check(abs(depth - want) < 1e-6,
                  "%s: %s at %s from the root, expected %s" % (where, label, depth, want))


def main():
    args = sys.argv[1:]
    if len(args) < 2:
        print(__doc__)
        return 2
    program = os.path.abspath(args[0])
    runs = []
    for a in args[1:]:
        if runs and runs[-1][1] == ["--reps"]:
            runs[-1][1].append(a)
        elif a == "--reps":
            runs[-1][1].append(a)
        else:
            runs.append((os.path.abspath(a), []))
    with tempfile.TemporaryDirectory() as work:
        for data, options in runs:
            shutil.copy(data, work)
            name = os.path.basename(data)
            r = subprocess.run([program, "--quiet", "--dated"] + options + [name], cwd=work,
                               capture_output=True, text=True, timeout=500)
            check(r.returncode == 0, "%s: status %d\n%s" % (name, r.returncode, r.stdout[-2000:]))
            stem = os.path.join(work, name.split(".")[0])
            dated = stem + "_dated_MorvaKine.nex"
            if not os.path.exists(dated):
                failures.append("%s: no dated trees file" % name)
                continue
            span = ranges(data)
            text = open(dated).read()
            labels = [l.strip().rstrip(",").split("\t")[1]
                      for l in re.search(r"TRANSLATE(.*?);", text, re.S).group(1).strip().splitlines()]
            check(sorted(labels) == sorted(span), "%s: TRANSLATE %s" % (name, labels))
            ancestors = tree_file_ancestors(stem + "_trees_MorvaKine.nex", labels)
            check(any(ancestors), "%s: no tree has an ancestor, nothing to show" % name)
            roots = [int(v) for v in re.findall(r"\[&root\.interval=(-?\d+),", text)]
            for tool, read in (("ape", from_ape), ("DendroPy", from_dendropy),
                               ("Biopython", from_biopython)):
                check_tool(tool, read(dated), name, span, ancestors, roots)
    return failures.report("dated trees checked, %d problems" % len(failures))


if __name__ == "__main__":
    sys.exit(main())
