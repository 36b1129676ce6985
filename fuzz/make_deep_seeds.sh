#!/usr/bin/env bash
# Writes fuzzing seeds that the saved corpus cannot hold (it keeps inputs
# under 16 kB): trees nested as deep as their taxa allow and counts at the
# limits, for a second fuzzing run with a larger input cap.
# usage: make_deep_seeds.sh <folder>
set -eu
out=$1
mkdir -p "$out"

# deep <name> <taxa> <taxon word prefix>: a matrix of n taxa and a TREES
# block with one tree opening every parenthesis first and one closing them
# all at its end, by label or by number.
deep() {
  awk -v n="$2" -v by="$3" 'BEGIN {
    print "#NEXUS\nBEGIN DATA;\n\tDIMENSIONS NTAX=" n " NCHAR=2;\n\tMATRIX"
    for (i = 1; i <= n; i++) print "T" i " " (i % 2) (int(i / 2) % 2)
    print ";\nEND;\nBEGIN TREES;"
    printf "\tTREE opening = [&R] "
    for (i = 1; i < n; i++) printf "("
    printf "%s1,%s2)", by, by
    for (i = 3; i <= n; i++) printf ",%s%d)", by, i
    print ";"
    printf "\tTREE closing = [&R] "
    for (i = 1; i < n; i++) printf "(%s%d,", by, i
    printf "%s%d", by, n
    for (i = 1; i < n; i++) printf ")"
    print ";\nEND;\nBEGIN MORVAKINE;\n\tSTARTTREES;\nEND;"
  }' > "$out/$1.nex"
}
deep deep-labels-2000 2000 T
deep deep-labels-20000 20000 T
deep deep-numbers-999 999 ""

# Counts at and beyond the limits, with a matrix too short for them.
printf '#NEXUS\nBEGIN DATA;\n\tDIMENSIONS NTAX=100000 NCHAR=1;\n\tMATRIX\nA 0\nB 1\n;\nEND;\n' \
  > "$out/counts-taxa-limit.nex"
printf '#NEXUS\nBEGIN TAXA;\n\tDIMENSIONS NTAX=100001;\nEND;\nBEGIN CHARACTERS;\n\tDIMENSIONS NCHAR=1000000;\n\tMATRIX\nA 0\n;\nEND;\n' \
  > "$out/counts-beyond-limits.nex"
