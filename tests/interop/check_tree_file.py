#!/usr/bin/python3
"""Reads MorvaKine tree files with DendroPy, Biopython and R ape, the way users do.

Usage: check_tree_file.py TREEFILE [TREEFILE ...]

For each file: both libraries must read every TREE command; in trees without
a taxon placed as an ancestor every taxon must come out as a tip under its
label (through the TRANSLATE table; a quoted label is compared without its
quotes, which Biopython keeps). In trees with ancestors, written as
((1,2))3, DendroPy (with suppress_internal_node_taxa=False) must attach the
ancestor's label to a node with exactly one child. In a file the program
wrote, each tree's debts beside it ([debt T: morph M, strat S]) are its
comment in DendroPy, and R ape (where installed) reads the trees without
ancestors, the record after #NEXUS and those comments in place, with every
taxon a tip. Exits 0 when all holds,
1 otherwise, and 77 when a library is missing (the test is then skipped).
"""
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


def nexus_words(text):
    """The words of NEXUS text: a quoted word loses its quotes (a doubled
    quote inside stands for one), punctuation marks are words of their own,
    bracketed comments are dropped."""
    words, i = [], 0
    while i < len(text):
        c = text[i]
        if c.isspace():
            i += 1
        elif c == "[":
            i = text.index("]", i) + 1
        elif c == "'":
            word, i = "", i + 1
            while True:
                end = text.index("'", i)
                word += text[i:end]
                if text[end + 1:end + 2] == "'":
                    word, i = word + "'", end + 2
                else:
                    i = end + 1
                    break
            words.append(word)
        elif c in ",;":
            words.append(c)
            i += 1
        else:
            m = re.match(r"[^\s,;\[']+", text[i:])
            words.append(m.group(0))
            i += len(m.group(0))
    return words


def unquote(name):
    """A label as Biopython gives it (quotes kept) in the form DendroPy gives."""
    if len(name) >= 2 and name[0] == name[-1] == "'":
        return name[1:-1].replace("''", "'")
    return name


def read_translate_and_trees(path):
    text = open(path, encoding="utf-8").read()
    start = text.index("TRANSLATE") + len("TRANSLATE")
    words = nexus_words(text[start:text.index("TREE\t")])
    labels = {}
    while words and words[0] != ";":
        labels[words[0]] = words[1]
        words = words[3:] if len(words) > 2 and words[2] == "," else words[2:]
    descriptions = re.findall(r"TREE\tTree_\d+ = \t\[&R\]\t(?:\[debt [^]]*\]\t)?(.*?);", text)
    return labels, descriptions


def debt_comments(path):
    """The comment beside each tree of a tree file: 'debt T: morph M, strat S'."""
    return re.findall(r"TREE\tTree_\d+ = \t\[&R\]\t\[(debt [^]]*)\]\t", open(path).read())


def ape_tips(path, failures):
    """R ape's read.nexus on the file's trees without ancestors (ape reads no
    ancestor notation), the record after #NEXUS and the comments beside the
    trees kept: the tips of each tree, or None where R or ape is missing."""
    if not shutil.which("Rscript") or subprocess.run(
            ["Rscript", "-e", "library(ape)"], capture_output=True).returncode != 0:
        return None
    lines = [l for l in open(path, encoding="utf-8").read().split("\n")
             if not (l.startswith("\tTREE\t") and has_ancestor(l))]
    copy = os.path.join(tempfile.mkdtemp(), "plain.nex")
    open(copy, "w", encoding="utf-8").write("\n".join(lines))
    r = subprocess.run(["Rscript", "-e", 'library(ape); t <- read.nexus("%s"); if (inherits(t, "phylo")) '
                        't <- list(t); for (x in t) cat(sort(x$tip.label), sep = "\\t", '
                        'fill = TRUE)' % copy], capture_output=True, text=True)
    shutil.rmtree(os.path.dirname(copy))
    if r.returncode != 0:
        failures.append("%s: ape's read.nexus failed: %s" % (path, r.stderr[-300:]))
        return []
    return [line.split("\t") for line in r.stdout.splitlines()]


def has_ancestor(description):
    # An ancestor tip is a number written straight after a ')'.
    return re.search(r"\)\d", description) is not None


def check(path):
    failures = []
    labels, descriptions = read_translate_and_trees(path)
    all_labels = sorted(labels.values())

    dendro = dendropy.TreeList.get(path=path, schema="nexus",
                                   suppress_internal_node_taxa=False,
                                   preserve_underscores=True)
    if len(dendro) != len(descriptions):
        failures.append("DendroPy read %d trees, file has %d" % (len(dendro), len(descriptions)))
    bio = list(Phylo.parse(path, "nexus"))
    if len(bio) != len(descriptions):
        failures.append("Biopython read %d trees, file has %d" % (len(bio), len(descriptions)))

    # In a file the program wrote (its record after #NEXUS), the debts
    # beside each tree are the tree's comment in DendroPy.
    written = open(path, encoding="utf-8").read().startswith("#NEXUS\n[MorvaKine ")
    debts = debt_comments(path)
    if written and len(debts) != len(descriptions):
        failures.append("%s: %d trees with debts of %d" % (path, len(debts), len(descriptions)))
    for k, tree in enumerate(dendro):
        if k < len(debts) and debts[k] not in tree.comments:
            failures.append("tree %d of %s: DendroPy comments %s" % (k + 1, path, tree.comments))
    # ape reads the file, record and comments, with each taxon a tip.
    # (ape cuts a label at a ';' or a bracket, quoted or not.)
    plain = [d for d in descriptions if not has_ancestor(d)]
    ape_labels = not any(c in label for label in all_labels for c in ";[]")
    from_ape = ape_tips(path, failures) if plain and ape_labels else None
    if from_ape is not None and from_ape != [sorted(unquote(l) for l in all_labels)] * len(plain):
        failures.append("%s: ape read %s for %d trees without ancestors" % (path, from_ape, len(plain)))

    for k, description in enumerate(descriptions):
        name = "tree %d of %s" % (k + 1, path)
        tree = dendro[k] if k < len(dendro) else None
        if tree is None:
            continue
        if not has_ancestor(description):
            tips = sorted(nd.taxon.label for nd in tree.leaf_node_iter())
            if tips != all_labels:
                failures.append("%s: DendroPy tips %s" % (name, tips))
            if k < len(bio):
                bio_tips = sorted(unquote(c.name) for c in bio[k].get_terminals())
                if bio_tips != all_labels:
                    failures.append("%s: Biopython tips %s" % (name, bio_tips))
        else:
            found = set()
            for nd in tree.postorder_node_iter():
                if nd.taxon is not None:
                    found.add(nd.taxon.label)
                    if nd.child_nodes() and len(nd.child_nodes()) != 1:
                        failures.append("%s: ancestor %s has %d children"
                                        % (name, nd.taxon.label, len(nd.child_nodes())))
            if sorted(found) != all_labels:
                failures.append("%s: DendroPy taxa %s" % (name, sorted(found)))
    return failures


def main():
    failures = Failures()
    for path in sys.argv[1:]:
        failures += check(path)
    return failures.report("%d files checked, %d problems" % (len(sys.argv) - 1, len(failures)))


if __name__ == "__main__":
    sys.exit(main())
