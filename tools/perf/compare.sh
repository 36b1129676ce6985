#!/usr/bin/env bash
# Result-identity check for speed work: runs a reference build and a new
# build of morvakine on a fixed corpus of data sets and diffs what each run
# prints (all but the run-time line) and every file it writes.
#
# Usage: tools/perf/compare.sh REF_BUILD NEW_BUILD [CASE...]
#   REF_BUILD, NEW_BUILD  build directories holding morvakine (the reference
#                         one also morvakine-simulate, used to make the corpus)
#   CASE                  only these cases (default: all)
# Environment: PERF_WORK (default /tmp/perf-compare) holds the corpus and the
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
real=${MORVAKINE_REAL_DATA:-$here/data/real}
if [ -f "$real/graptolites/grapt020.nex" ] && [ ! -f "$work/corpus/grapt020.nex" ]; then
  sed 's/\r$//' "$real/graptolites/grapt020.nex" > "$work/corpus/grapt020.nex"
  printf '\nBEGIN MORVAKINE;\n\tSEARCHREPS=1;\n\tSEED=1;\nEND;\n' >> "$work/corpus/grapt020.nex"
fi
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

cases=("$@")
if [ ${#cases[@]} -eq 0 ]; then
  for f in "$work"/corpus/*.nex; do cases+=("$(basename "$f" .nex)"); done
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
  if diff -r -x .seconds "$rdir" "$ndir" > "$work/new/$name.diff"; then
    result=same; rm "$work/new/$name.diff"
  else
    result="DIFFERENT (see $work/new/$name.diff)"; fail=1
  fi
  printf '%-12s %9.2f %9.2f  %s\n' "$name" "$(cat "$rdir/.seconds")" "$(cat "$ndir/.seconds")" "$result"
done
exit $fail
