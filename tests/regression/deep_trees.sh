#!/usr/bin/env bash
# A TREES description nested as deep as its taxa allow (35000 taxa, one
# tree opening 34999 parentheses, and one closing them all at its end) is
# read without running out of stack: both trees are read and the run ends
# normally at the confirmation (answer n). The reader once took one call
# per level and crashed on these files.
# usage: deep_trees.sh <morvakine>
set -u
bin=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

awk -v n=35000 'BEGIN {
  print "#NEXUS\nBEGIN DATA;\n\tDIMENSIONS NTAX=" n " NCHAR=1;\n\tMATRIX"
  for (i = 1; i <= n; i++) print "T" i " " (i % 2)
  print ";\nEND;\nBEGIN TREES;"
  # ((((T1,T2),T3),T4)...,Tn): every parenthesis opened first.
  printf "\tTREE opening = "
  for (i = 1; i < n; i++) printf "("
  printf "T1,T2)"
  for (i = 3; i <= n; i++) printf ",T%d)", i
  print ";"
  # (T1,(T2,(T3,...(Tn-1,Tn)...))): every parenthesis closed last.
  printf "\tTREE closing = "
  for (i = 1; i < n; i++) printf "(T%d,", i
  printf "T%d", n
  for (i = 1; i < n; i++) printf ")"
  print ";\nEND;"
}' > deep.nex

out=$(printf 'deep.nex\nn\n' | "$bin" 2>&1)
status=$?
if [[ $status -ne 0 ]] || ! grep -qF "2 trees read from file." <<<"$out"; then
  echo "FAIL deep trees: exit status $status"
  tail -5 <<<"$out"
  exit 1
fi
echo "ok   deep trees"
