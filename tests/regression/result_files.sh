#!/usr/bin/env bash
# Whole runs whose results are at risk from their surroundings: a disk that
# fills up (a file size limit, with its signal ignored, makes writes fail
# as a full disk does), input files that are also result files, and a
# standard output that goes away.
# usage: result_files.sh <morvakine>
set -u
bin=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0

fail() {
  echo "FAIL $1"
  [[ -n ${2:-} ]] && tail -5 <<<"$2"
  failures=$((failures + 1))
}

# A seeded data set of 30 taxa with 29-character labels, whose nested
# characters give one tree quickly: its tree file is larger than 1 kB.
awk 'BEGIN { n = 30; print "#NEXUS\nBEGIN DATA;\n\tDIMENSIONS NTAX=" n " NCHAR=" n - 1 ";\n\tMATRIX";
             for (i = 1; i <= n; i++) { row = ""; for (c = 1; c < n; c++) row = row (c < i ? 1 : 0);
                                        printf "Taxon_with_a_long_label_%05d %s\n", i, row }
             print ";\nEND;\nBEGIN MORVAKINE;\n\tSEARCHREPS=1;\n\tSEED=3;\nEND;" }' > big.nex

# 1. A full disk: both files fail, the earlier tree file stays as it was.
printf 'earlier results\n' > big_trees_MorvaKine.nex
out=$(printf 'big.nex\ny\n' | bash -c "trap '' XFSZ; ulimit -f 1; exec \"$bin\"")
status=$?
if [[ $status -ne 1 ]]; then fail "full disk: exit status $status" "$out"; fi
for name in trees_temp.nex big_trees_MorvaKine.nex; do
  grep -qF "***	Could not write the tree file '$name' (File too large): the trees were not written" <<<"$out" ||
    fail "full disk: no message for $name" "$out"
done
grep -q "Optimal trees written" <<<"$out" && fail "full disk: says the trees were written"
[[ $(cat big_trees_MorvaKine.nex) == "earlier results" ]] || fail "full disk: earlier tree file changed"
ls ./*.part >/dev/null 2>&1 && fail "full disk: temporary files left: $(ls ./*.part)"
rm -f trees_temp.nex big_trees_MorvaKine.nex

# 3. An input that is a result file under another name: a hard link named
# as the tree file, and trees_temp.nex typed through another folder. The
# run refuses it before reading and the file is unchanged.
mkdir -p sub
cp big.nex linked.nex
ln linked.nex linked_trees_MorvaKine.nex
cp big.nex trees_temp.nex
for typed in linked.nex sub/../trees_temp.nex; do
  before=$(cksum <"$typed")
  out=$(printf '%s\ny\n' "$typed" | "$bin")
  status=$?
  [[ $status -eq 1 ]] || fail "input $typed is a result file: exit status $status" "$out"
  grep -qF "***	The input file '$typed' is the file '" <<<"$out" || fail "input $typed: no message" "$out"
  [[ $(cksum <"$typed") == "$before" ]] || fail "input $typed was changed"
done
rm -f linked.nex linked_trees_MorvaKine.nex trees_temp.nex

# The same from the command line, whose result names come from --out: the
# intermediate file out_trees_temp.nex is the input under another name.
cp big.nex cli.nex
ln cli.nex out_trees_temp.nex
out=$("$bin" --out out cli.nex </dev/null)
status=$?
[[ $status -eq 1 ]] || fail "command-line input is a result file: exit status $status" "$out"
grep -qF "***	The input file 'cli.nex' is the file 'out_trees_temp.nex'" <<<"$out" ||
  fail "command-line input is a result file: no message" "$out"
cmp -s big.nex cli.nex || fail "command-line input was changed"
rm -f cli.nex out_trees_temp.nex out_trees_MorvaKine.nex

# 7. Standard output read by a program that has already gone (as `| head`
# goes): the run finishes and writes the same tree file as a run whose
# output is read.
printf 'big.nex\ny\n' | "$bin" >/dev/null
mv big_trees_MorvaKine.nex read.nex
( sleep 0.5; printf 'big.nex\ny\n' | "$bin"; echo $? >pipe.status ) | true
wait
status=$(cat pipe.status 2>/dev/null)
[[ $status == 0 ]] || fail "output reader gone: exit status $status"
cmp -s read.nex big_trees_MorvaKine.nex || fail "output reader gone: the tree file differs or is missing"
rm -f read.nex big_trees_MorvaKine.nex trees_temp.nex pipe.status

[[ $failures -eq 0 ]] && echo "ok   all result-file cases"
exit $((failures > 0))
