#!/usr/bin/env bash
# Counts too large for memory and a real exhaustion of memory both end the
# run with a message and exit status 1 (never a crash or a killed process).
# usage: memory_limits.sh <morvakine> <sanitized: 0|1>
set -u
bin=$1
sanitized=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0

# check <name> <expected text> <shell prefix>: runs the program on <name>.nex
# and answers y.
check() {
  local name=$1 text=$2
  local out status
  out=$(printf '%s.nex\ny\n' "$name" | bash -c "$3 \"$bin\"" 2>&1)
  status=$?
  if [[ $status -ne 1 ]] || ! grep -qF -- "$text" <<<"$out"; then
    echo "FAIL $name: exit status $status"
    tail -5 <<<"$out"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

# Counts the matrix store refuses before it allocates anything.
printf '#NEXUS\nBEGIN DATA;\n\tDIMENSIONS NTAX=90000 NCHAR=900000;\n\tMATRIX\nA 0\n;\nEND;\n' \
  > huge_counts.nex
check huge_counts "Can't allocate matrix for 90000 taxa and 900000 characters: it would need" ""

if [[ $sanitized -eq 0 ]]; then
  # A matrix within the store's limit but beyond the address space allowed.
  printf '#NEXUS\nBEGIN DATA;\n\tDIMENSIONS NTAX=20000 NCHAR=3000;\n\tMATRIX\nA 0\n;\nEND;\n' \
    > matrix_beyond_limit.nex
  check matrix_beyond_limit "Out of memory: the data set is too large" "ulimit -v 400000;"

  # A matrix that fits, whose search storage (clade tables of 2n by n+1
  # entries for every stored tree) does not.
  awk 'BEGIN { n = 3000; print "#NEXUS\nBEGIN DATA;\n\tDIMENSIONS NTAX=" n " NCHAR=2;\n\tMATRIX";
               for (i = 1; i <= n; i++) print "T" i " " (i % 2) (int(i / 2) % 2);
               print ";\nEND;" }' > search_beyond_memory.nex
  check search_beyond_memory "Out of memory: the data set is too large" "ulimit -v 2000000;"

  # A tree limit whose result tree list is far larger than any memory: it is
  # refused as a whole instead of being made tree by tree.
  printf '#NEXUS\nBEGIN DATA;\n\tDIMENSIONS NTAX=4 NCHAR=2;\n\tMATRIX\nA 00\nB 01\nC 11\nD 10\n;\nEND;\nBEGIN MORVAKINE;\n\tMAXTREES=400000000;\nEND;\n' \
    > huge_tree_limit.nex
  check huge_tree_limit "Out of memory: the data set is too large" "ulimit -v 4000000;"
  # The report says what the settings need and how to need less.
  check huge_tree_limit "MiB are available. Lower MAXTREES (now 400000000) in the MORVAKINE block" ""
fi
exit $((failures > 0))
