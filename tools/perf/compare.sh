#!/usr/bin/env bash
# Result-identity check for speed work: runs a reference build and a new
# build of morvakine on a fixed corpus of data sets and diffs what each run
# prints (all but the run-time line) and every file it writes.
#
# Usage: tools/perf/compare.sh REF_BUILD NEW_BUILD [CASE...]
#   REF_BUILD, NEW_BUILD  build directories holding morvakine (the reference
#                         one also morvakine-simulate, used to make the corpus)
#   CASE                  only these cases (default: all but the slow ones)
# Environment: COMPARE_SLOW=1 adds the slow cases to the default list.
# PERF_WORK (default /tmp/perf-compare) holds the corpus and the
# runs; reference runs are kept there and reused while the reference binary
# is unchanged. Exit status 0 when every case matches, 1 otherwise.
set -uo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
ref=$(cd "$1" && pwd); new=$(cd "$2" && pwd); shift 2
work=${PERF_WORK:-/tmp/perf-compare}
sim="$ref/morvakine-simulate"
[ -x "$sim" ] || sim="$ref/tools/morvakine-simulate"
mkdir -p "$work/corpus"

# One generated case: name, MORVAKINE commands, simulator options.
gen() {
  local name=$1 cmds=$2; shift 2
  local f="$work/corpus/$name.nex"
  [ -f "$f" ] || "$sim" "$@" --morvakine "$cmds" -o "$f"
}
# Adds a line to the ASSUMPTIONS block of a case.
assume() { grep -q "$2" "$work/corpus/$1.nex" ||
  sed -i "s/^BEGIN ASSUMPTIONS;/BEGIN ASSUMPTIONS;\n\t$2/" "$work/corpus/$1.nex"; }
# Makes the stratigraphic cell (the last cell) of the given rows missing.
undate() { local name=$1; shift
  for t in "$@"; do sed -i -E "/^$t /s/(\{[^}]*\}|.)\$/?/" "$work/corpus/$name.nex"; done; }

cp "$here/examples/example.nex" "$work/corpus/example.nex"
real=${MORVAKINE_REAL_DATA:-$here/datasets}
# One published data set with one replicate from seed 1; further MORVAKINE
# commands may follow the file name.
published() {
  local name=$1 file=$2 extra=${3:-}
  [ -f "$real/graptolites/$file" ] && [ ! -f "$work/corpus/$name.nex" ] || return 0
  sed 's/\r$//' "$real/graptolites/$file" > "$work/corpus/$name.nex"
  printf '\nBEGIN MORVAKINE;\n\tSEARCHREPS=1;\n\tSEED=1;\n%bEND;\n' "$extra" >> "$work/corpus/$name.nex"
}
published grapt020 grapt020.nex
published grapt040og grapt040.nex '\tOUTGROUP Akidograptus_cuneatus Anticostia_tenuissima;\n'
# Slow cases (with the reference build: grapt040 without an outgroup most of
# an hour of CPU, with two outgroup taxa about a minute, taxa20 two minutes)
# run only when named or with COMPARE_SLOW=1.
slow=(grapt040 grapt040og taxa20)
published grapt040 grapt040.nex
gen poly       "SEED=3; SEARCHREPS=3;" --seed 11 --taxa 12 --chars 30 --polymorphic 0.1 --uncertain 0.1
gen ordered    "SEED=4; SEARCHREPS=3;" --seed 12 --taxa 15 --chars 40 --ordered 0.7
gen missing    "SEED=5; SEARCHREPS=3;" --seed 13 --taxa 10 --chars 30 --missing 0.3
gen undated    "SEED=6; SEARCHREPS=3;" --seed 14 --taxa 12 --chars 30
undate undated Taxon_002 Taxon_007 Taxon_011
gen nostrat    "SEED=7; SEARCHREPS=5;" --seed 15 --taxa 22 --chars 40 --no-strat --polymorphic 0.03
gen outgroup1  "SEED=8; SEARCHREPS=3; OUTGROUP Taxon_003;" --seed 16 --taxa 13 --chars 30
gen outgroup2  "SEED=9; SEARCHREPS=3; OUTGROUP Taxon_001 Taxon_002;" --seed 17 --taxa 13 --chars 30
gen exhaustive "SEED=10; SEARCHREPS=2; ANCTYPE=exhaustive;" --seed 18 --taxa 8 --chars 20 --polymorphic 0.05
gen debtstrat  "SEED=11; SEARCHREPS=3; DEBT=strat;" --seed 19 --taxa 12 --chars 30
gen ancreps2   "SEED=12; SEARCHREPS=2; ANCREPS=2;" --seed 20 --taxa 12 --chars 30 --uncertain 0.05
gen channel    "SEED=13; SEARCHREPS=4; CHANNEL=3; MAXTREES=5;" --seed 21 --taxa 14 --chars 30
gen weights    "SEED=14; SEARCHREPS=3;" --seed 22 --taxa 12 --chars 30 --polymorphic 0.05
assume weights "WTSET * UNTITLED = 2.5: 1-5, 0.5: 6-9, 3: 31;"
gen wholewts   "SEED=15; SEARCHREPS=3;" --seed 23 --taxa 12 --chars 30
assume wholewts "WTSET * UNTITLED = 2: 1-6, 3: 7-9;"
assume wholewts "EXSET * UNTITLED = 10-12;"
gen starttree  "SEED=16; SEARCHREPS=1; STARTTREES;" --seed 24 --taxa 12 --chars 30 --ancestors 0.3 --true-tree
gen taxa15     "SEED=17; SEARCHREPS=1;" --seed 25 --taxa 15 --chars 30 --missing 0.1 --polymorphic 0.02
# Cases reaching the decisions of the stratigraphic search one by one:
# several outgroup taxa, undated taxa under an outgroup, the exhaustive
# search and the strat ceiling under an outgroup, three repetitions, a small
# tree list, ordered cells that are not ranges, fractional weights without
# dates, fixed tips in start trees under an outgroup, and 6 to 30 taxa.
gen outgroup4  "SEED=18; SEARCHREPS=3; OUTGROUP Taxon_002 Taxon_005 Taxon_009 Taxon_011;" --seed 26 --taxa 14 --chars 30
gen ogundated  "SEED=19; SEARCHREPS=3; OUTGROUP Taxon_001 Taxon_004;" --seed 27 --taxa 12 --chars 30
undate ogundated Taxon_001 Taxon_006 Taxon_010
gen exhoutgrp  "SEED=20; SEARCHREPS=2; ANCTYPE=exhaustive; OUTGROUP Taxon_002;" --seed 28 --taxa 8 --chars 20
gen exhstrat   "SEED=21; SEARCHREPS=2; ANCTYPE=exhaustive; DEBT=strat; OUTGROUP Taxon_001 Taxon_003;" --seed 29 --taxa 9 --chars 20
gen stratog    "SEED=22; SEARCHREPS=3; DEBT=strat; OUTGROUP Taxon_004 Taxon_007;" --seed 30 --taxa 13 --chars 30
gen ancreps3   "SEED=23; SEARCHREPS=2; ANCREPS=3;" --seed 31 --taxa 11 --chars 30
gen ancreps2og "SEED=24; SEARCHREPS=3; ANCREPS=2; DEBT=strat; OUTGROUP Taxon_003;" --seed 32 --taxa 12 --chars 30
gen maxtrees3  "SEED=25; SEARCHREPS=4; MAXTREES=3;" --seed 33 --taxa 12 --chars 20
gen chanancreps "SEED=26; SEARCHREPS=3; CHANNEL=2; MAXTREES=4; ANCREPS=2;" --seed 34 --taxa 11 --chars 25
gen ordnonrange "SEED=27; SEARCHREPS=3;" --seed 35 --taxa 12 --chars 30 --ordered 0.8 --uncertain 0.15
gen ordpoly    "SEED=28; SEARCHREPS=2;" --seed 36 --taxa 11 --chars 30 --ordered 0.6 --polymorphic 0.08
gen fracnostrat "SEED=29; SEARCHREPS=4;" --seed 37 --taxa 16 --chars 40 --no-strat
assume fracnostrat "WTSET * UNTITLED = 0.3: 1-10, 1.7: 11-20;"
gen fracstratw "SEED=30; SEARCHREPS=2;" --seed 38 --taxa 11 --chars 25
assume fracstratw "WTSET * UNTITLED = 1.5: 26;"
gen startog    "SEED=31; SEARCHREPS=1; OUTGROUP Taxon_001 Taxon_002; STARTTREES;" --seed 39 --taxa 12 --chars 30 --ancestors 0.3 --true-tree
gen taxa6      "SEED=32; SEARCHREPS=5;" --seed 40 --taxa 6 --chars 15
gen taxa6og    "SEED=33; SEARCHREPS=5; ANCTYPE=exhaustive; OUTGROUP Taxon_006;" --seed 41 --taxa 6 --chars 15
gen taxa30og   "SEED=35; SEARCHREPS=1; OUTGROUP Taxon_001 Taxon_002 Taxon_003;" --seed 43 --taxa 30 --chars 40
gen taxa40og1  "SEED=37; SEARCHREPS=1; OUTGROUP Taxon_001;" --seed 45 --taxa 40 --chars 30
gen nostrat40  "SEED=38; SEARCHREPS=2;" --seed 46 --taxa 40 --chars 40 --no-strat
# Slow: 20 generated taxa without an outgroup (about 2 minutes).
gen taxa20     "SEED=34; SEARCHREPS=1;" --seed 42 --taxa 20 --chars 40

cases=("$@")
if [ ${#cases[@]} -eq 0 ]; then
  for f in "$work"/corpus/*.nex; do
    name=$(basename "$f" .nex)
    if [ "${COMPARE_SLOW:-0}" != 1 ] && [[ " ${slow[*]} " == *" $name "* ]]; then continue; fi
    cases+=("$name")
  done
fi

# Runs binary $1 on case $2 in the empty folder $3; keeps stdout (without
# the run-time line) and every file written.
run() {
  local bin=$1 name=$2 dir=$3
  rm -rf "$dir"; mkdir -p "$dir"
  cp "$work/corpus/$name.nex" "$dir/"
  local start=$(date +%s.%N)
  ( cd "$dir" && printf '%s\ny\n' "$name.nex" | "$bin" > stdout.raw; echo $? > status )
  local end=$(date +%s.%N)
  grep -v 'Total Run-time:' "$dir/stdout.raw" > "$dir/stdout"; rm "$dir/stdout.raw"
  echo "$end - $start" | bc > "$dir/.seconds"
}

# The tree file of a newer build records the run after #NEXUS (a comment
# that opens with "[MorvaKine ", its brackets on its first and last lines)
# and each tree's debts beside it ("[debt T: morph M, strat S]" after [&R]),
# which the reference build does not write: the tree files of the new run
# are compared with those two comments taken out (the file as written is
# kept as FILE.written); any other difference still counts.
strip_record() {
  local f
  for f in "$1"/*_MorvaKine.nex; do
    [ -f "$f" ] || continue
    mv "$f" "$f.written"
    awk 'NR == 2 && /^\[MorvaKine / { skip = 1 }
         skip { if (/\]$/) skip = 0; next }
         { print }' "$f.written" |
      sed -E 's/^(\tTREE\t[^\t]* = \t\[&R\]\t)\[debt [^]]*\]\t/\1/' > "$f"
  done
}

refsum=$(sha256sum "$ref/morvakine" | cut -c1-16)
fail=0
printf '%-12s %9s %9s  %s\n' case ref_s new_s result
for name in "${cases[@]}"; do
  rdir="$work/ref-$refsum/$name"
  if [ ! -f "$rdir/status" ] || ! cmp -s "$rdir/$name.nex" "$work/corpus/$name.nex"; then
    run "$ref/morvakine" "$name" "$rdir"
  fi
  ndir="$work/new/$name"
  run "$new/morvakine" "$name" "$ndir"
  strip_record "$ndir"
  if diff -r -x .seconds -x '*.written' "$rdir" "$ndir" > "$work/new/$name.diff"; then
    result=same; rm "$work/new/$name.diff"
  else
    result="DIFFERENT (see $work/new/$name.diff)"; fail=1
  fi
  printf '%-12s %9.2f %9.2f  %s\n' "$name" "$(cat "$rdir/.seconds")" "$(cat "$ndir/.seconds")" "$result"
done
exit $fail
