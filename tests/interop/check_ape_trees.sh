#!/usr/bin/env bash
# Trees written by R's ape (write.nexus: a TRANSLATE table in ape's own tip
# order, branch lengths, node labels and support values) score under
# --score exactly as the same trees written with matrix numbers, and the
# tree file of that run holds the same rooted trees when ape reads it back.
# Usage: check_ape_trees.sh MORVAKINE EXAMPLE.nex
# Exit 77 (skipped) when Rscript or ape is missing.
set -euo pipefail
morvakine=$1
example=$2
command -v Rscript > /dev/null || { echo "skipping: no Rscript"; exit 77; }
Rscript -e 'library(ape)' > /dev/null 2>&1 || { echo "skipping: R package ape missing"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# The matrix part of the example (its own MORVAKINE block is left out).
sed '/^BEGIN MORVAKINE;/,$d' "$example" > matrix.nex
labels=$(sed -n '/TAXLABELS/,/;/p' matrix.nex | tr -d ';\t' | sed 's/TAXLABELS//' | tr -s ' \n' ' ')

# Twelve random rooted binary trees of the example's taxa, each with branch
# lengths, support values and a quoted node label; ape.nex as write.nexus
# writes them, numbers.nex the same topologies by matrix number.
Rscript - $labels > r.log 2>&1 << 'EOF'
library(ape)
labels <- commandArgs(trailingOnly = TRUE)
set.seed(20270104)
trees <- lapply(1:12, function(i) {
  t <- rtree(length(labels), tip.label = sample(labels))
  t$node.label <- as.character(round(runif(t$Nnode) * 100))
  t$node.label[2] <- "clade x"
  t
})
class(trees) <- "multiPhylo"
write.nexus(trees, file = "ape.nex", translate = TRUE)
numbered <- sapply(trees, function(t) {
  t$tip.label <- as.character(match(t$tip.label, labels))
  t$edge.length <- NULL
  t$node.label <- NULL
  write.tree(t)
})
writeLines(c("BEGIN TREES;", sprintf("\tTREE n%d = [&R] %s", seq_along(numbered), numbered), "END;"),
           "numbers_block.nex")
saveRDS(trees, "trees.rds")
EOF
[ -f ape.nex ] || { echo "FAIL: R did not write the trees"; cat r.log; exit 1; }
grep -q "TRANSLATE" ape.nex || { echo "FAIL: ape wrote no TRANSLATE table"; exit 1; }
# The TREES block of ape's file (its TAXA block would only repeat the matrix's).
{ cat matrix.nex; sed -n '/^BEGIN TREES;/,/^END;/p' ape.nex; } > ape_run.nex
{ cat matrix.nex; cat numbers_block.nex; } > numbers_run.nex

fail=0
for run in ape_run numbers_run; do
  "$morvakine" --score "$run.nex" > "$run.log" || { echo "FAIL: $run ended with status $?"; fail=1; }
  sed -n '/^\tTree\tTotal Debt/,/^$/p' "$run.log" > "$run.scores"
done
[ $fail = 0 ] || exit 1
grep -q $'\t\t12 trees read from file.' ape_run.log || {
  echo "FAIL: not all of ape's trees were read"; grep '\*\*\*' ape_run.log; exit 1; }
grep -q 'Branch lengths and node labels in the trees of this block were read and ignored' \
  ape_run.log || { echo "FAIL: no line on the branch lengths and labels set aside"; exit 1; }
[ "$(wc -l < ape_run.scores)" -ge 13 ] || { echo "FAIL: no score table"; cat ape_run.log; exit 1; }
diff ape_run.scores numbers_run.scores || {
  echo "FAIL: ape's trees score otherwise than the same trees by matrix number"; exit 1; }

# The tree file holds the given trees: ape reads it back into the same
# rooted topologies (the same clades), tree by tree.
Rscript - > back.log 2>&1 << 'EOF' || { cat back.log; echo "FAIL: the tree file differs"; exit 1; }
library(ape)
given <- readRDS("trees.rds")
back <- read.nexus("ape_run_trees_MorvaKine.nex")
clades <- function(t) sort(sapply(prop.part(t), function(p) paste(sort(attr(prop.part(t), "labels")[p]), collapse = ",")))
stopifnot(length(back) == length(given))
for (i in seq_along(given)) {
  if (!identical(clades(given[[i]]), clades(back[[i]]))) stop(sprintf("tree %d differs", i))
}
cat("ok\n")
EOF
echo "ape trees: $(($(wc -l < ape_run.scores) - 2)) trees score as their matrix-numbered copies; the tree file reads back in ape"
