#!/usr/bin/env bash
# Whole-run benchmark: generates data sets of 20, 40 and 80 taxa (100
# characters and a stratigraphic character, a fixed SEED, a few replicates),
# runs the program on each and records wall time, peak resident memory and
# the number of candidate trees judged per second.
#
# Usage: bench/whole_run.sh [BUILD_DIR] [TAXA...]
#   BUILD_DIR  a build configured with -DCMAKE_BUILD_TYPE=Release
#              -DMORVAKINE_COUNT_TREES=ON (default: build-bench)
#   TAXA       data-set sizes (default: 20 40 80)
# Prints one Markdown table row per data set.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-bench}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(20 40 80)
reps=${REPS:-3}

if [ ! -x "$build/morvakine" ] || [ ! -x "$build/tools/morvakine-simulate" ]; then
  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMORVAKINE_COUNT_TREES=ON \
    -DMORVAKINE_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build" -j "$(nproc)" >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "| taxa | characters | replicates | wall time (s) | peak RSS (MiB) | trees judged | trees judged / s | best debt |"
echo "|---|---|---|---|---|---|---|---|"
for n in "${sizes[@]}"; do
  file=sim$n.nex
  "$build/tools/morvakine-simulate" --seed 2026 --taxa "$n" --chars 100 --intervals 20 \
    --ordered 0.2 --missing 0.05 --ancestors 0.1 \
    --morvakine "SEARCHREPS=$reps; SEED=11;" -o "$work/$file"
  ( cd "$work" && printf '%s\ny\n' "$file" |
      /usr/bin/time -v -o "time$n.txt" "$build/morvakine" > "run$n.log" )
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$work/time$n.txt")
  secs=$(echo "$wall" | awk -F: '{ if (NF==3) print $1*3600+$2*60+$3; else print $1*60+$2 }')
  rss=$(awk -F': ' '/Maximum resident set size/ {printf "%.1f", $2/1024}' "$work/time$n.txt")
  judged=$(awk -F': ' '/Candidate trees judged/ {print $2}' "$work/run$n.log" | tail -1)
  judged=${judged:-0}
  rate=$(awk -v j="$judged" -v s="$secs" 'BEGIN { if (s > 0) printf "%.0f", j / s; else print "n/a" }')
  best=$(grep -o '[0-9.]* total debt' "$work/run$n.log" | tail -1 | cut -d' ' -f1)
  echo "| $n | 100 | $reps | $secs | $rss | $judged | $rate | ${best:-?} |"
done
