#!/usr/bin/python3
"""Reads the support file and the consensus file of a bootstrap run with the
tools users have.

Usage: check_support_file.py MORVAKINE EXAMPLE.nex

Runs `morvakine --quiet --consensus --seed 5 --bootstrap 20` on the example. The
support file must read in DendroPy and Biopython as three trees (support,
strict, majority) with every taxon a tip under its label, and each labelled
clade of every tree must carry the rounded frequency the file's table gives
that clade (0 for one the table lacks); the support tree holds exactly the
clades of more than 50 percent. The consensus file must read as four trees,
its strict_bootstrap and majority_bootstrap the support file's strict and
majority. Exits 0 when all holds, 1 otherwise, 77 when DendroPy or
Biopython is missing.
"""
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

failures = Failures()
check = failures.check


def translate(text):
    body = re.search(r"TRANSLATE(.*?);", text, re.S).group(1)
    return {int(n): l for n, l in (line.strip().rstrip(",").split("\t") for line in body.strip().splitlines())}


def table(text):
    """Clade (frozenset of taxon numbers) -> percent, from the comment."""
    part = re.search(r"Frequency of every clade found.*?\n\tpercent\ttaxa\n(.*?)\n\n", text, re.S).group(1)
    out = {}
    for line in part.splitlines():
        percent, taxa = line.strip("\t").split("\t")
        out[frozenset(int(t) for t in taxa.split())] = float(percent)
    return out


def rounded(p):
    return int(math.floor(p + 0.5 + 1e-9))


def labelled_clades(path, number, labelled):
    """Per tree (by name), the labelled clades as (sorted taxon numbers, label),
    from DendroPy; Biopython must read the same labels on the trees named in
    labelled (it reads no label as 0)."""
    trees = dendropy.TreeList.get(path=path, schema="nexus", preserve_underscores=True)
    by_dendropy = {}
    for tree in trees:
        check(sorted(n.taxon.label for n in tree.leaf_node_iter()) == sorted(number.values()),
              "%s %s: DendroPy tips" % (path, tree.label))
        by_dendropy[tree.label] = sorted(
            (sorted(number_of[l.taxon.label] for l in n.leaf_iter()), int(n.label))
            for n in tree.internal_nodes() if n.label is not None)
    by_biopython = {}
    for tree in Phylo.parse(path, "nexus"):
        check(sorted(t.name for t in tree.get_terminals()) == sorted(number.values()),
              "%s %s: Biopython tips" % (path, tree.name))
        # Biopython's NEXUS reader takes a clade's label for its branch length.
        by_biopython[tree.name] = sorted(
            (sorted(number_of[t.name] for t in c.get_terminals()), int(c.branch_length))
            for c in tree.get_nonterminals() if c.branch_length is not None and c != tree.root)
    check(sorted(by_dendropy) == sorted(by_biopython), "%s: Biopython read other trees" % path)
    for name in labelled:
        check(by_dendropy.get(name) == by_biopython.get(name),
              "%s %s: DendroPy %s, Biopython %s" % (path, name, by_dendropy.get(name), by_biopython.get(name)))
    return by_dendropy


number_of = {}


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    program = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as work:
        shutil.copy(sys.argv[2], work)
        name = os.path.basename(sys.argv[2])
        r = subprocess.run([program, "--quiet", "--consensus", "--seed", "5", "--bootstrap", "20", name], cwd=work,
                           capture_output=True, text=True, timeout=300)
        check(r.returncode == 0, "%s: status %d\n%s" % (name, r.returncode, r.stdout[-2000:]))
        stem = os.path.join(work, name.split(".")[0])
        text = open(stem + "_support_MorvaKine.nex").read()
        number = translate(text)
        number_of.update({l: n for n, l in number.items()})
        freq = table(text)
        support = labelled_clades(stem + "_support_MorvaKine.nex", number, ["support", "strict", "majority"])
        check(sorted(support) == ["majority", "strict", "support"], "support file trees %s" % sorted(support))
        for tree, clades in support.items():
            for taxa, label in clades:
                want = rounded(freq.get(frozenset(taxa), 0.0))
                check(label == want, "%s: clade %s labelled %d, the table gives %d" % (tree, taxa, label, want))
        majority = sorted(sorted(c) for c, p in freq.items() if p > 50)
        check(sorted(taxa for taxa, _ in support.get("support", [])) == majority,
              "support tree clades %s, the table's majority %s" % (support.get("support"), majority))
        consensus = labelled_clades(stem + "_consensus_MorvaKine.nex", number,
                                    ["majority", "strict_bootstrap", "majority_bootstrap"])
        check(sorted(consensus) == ["majority", "majority_bootstrap", "strict", "strict_bootstrap"],
              "consensus file trees %s" % sorted(consensus))
        for kind in ("strict", "majority"):
            check(consensus.get(kind + "_bootstrap") == support.get(kind),
                  "%s_bootstrap of the consensus file is not the support file's %s" % (kind, kind))
    return failures.report("support file checked, %d problems" % len(failures))


if __name__ == "__main__":
    sys.exit(main())
