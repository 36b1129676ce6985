#!/usr/bin/env bash
# Whole-run benchmark: generates data sets of 20, 40 and 80 taxa (100
# characters and a stratigraphic character, fixed seeds), runs the program
# on each (typing the file name and y at its prompts) and records wall time,
# CPU time and peak resident memory (from /usr/bin/time -v) and the number
# of candidate trees judged per second of CPU time.
#
# Usage: bench/whole_run.sh [BUILD_DIR] [TAXA...]
#   BUILD_DIR  build directory (default: build-bench beside this folder); it
#              is configured with -DCMAKE_BUILD_TYPE=Release
#              -DMORVAKINE_COUNT_TREES=ON and the program and the generator
#              are built in it
#   TAXA       data-set sizes (default: 20 40 80)
# Environment:
#   REPS        search replicates (SEARCHREPS) for sets up to SMALL_TAXA taxa [3]
#   LARGE_REPS  replicates for larger sets [1]
#   SMALL_TAXA  [20]
#   TIME_LIMIT  seconds after which a run is stopped and reported as such
#               [1800]
#   STRAT       0 to generate the data sets without the stratigraphic
#               character (no ancestor search) [1]
#   KEEP        a directory to keep the data sets and run logs in (default:
#               a temporary one, removed at the end)
# Prints the machine load and a Markdown table, one row per data set.
set -euo pipefail
# The whole script is one function, read in full before it runs, so that
# editing the file during a long run cannot change the run.
main() {
  here=$(cd "$(dirname "$0")/.." && pwd)
  build=${1:-$here/build-bench}
  [ $# -gt 0 ] && shift
  mkdir -p "$build"
  build=$(cd "$build" && pwd)
  . "$here/bench/run_common.sh"
  sizes=("$@")
  [ ${#sizes[@]} -gt 0 ] || sizes=(20 40 80)
  reps=${REPS:-3}
  large_reps=${LARGE_REPS:-1}
  small_taxa=${SMALL_TAXA:-20}
  time_limit=${TIME_LIMIT:-1800}
  strat_option=()
  [ "${STRAT:-1}" = 0 ] && strat_option=(--no-strat)

  cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMORVAKINE_COUNT_TREES=ON >/dev/null
  cmake --build "$build" -j "$(nproc)" --target morvakine morvakine-simulate >/dev/null
  program=$build/morvakine
  simulate=$build/morvakine-simulate

  bench_work_dir

  echo "Data: 100 characters$([ ${#strat_option[@]} -gt 0 ] && echo ", no stratigraphic character" || echo " and a stratigraphic character of 20 intervals"); runs stopped after $time_limit s"
  echo "Load before the runs: $(bench_load)"
  echo
  echo "| taxa | characters | replicates | wall time (s) | CPU time (s) | peak RSS (MiB) | trees judged | trees judged / CPU s | best debt |"
  echo "|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
  for n in "${sizes[@]}"; do
    r=$reps
    [ "$n" -gt "$small_taxa" ] && r=$large_reps
    file=sim$n.nex
    bench_simulate "$simulate" "$n" "$r" "$work/$file" "${strat_option[@]}"
    status=0
    ( cd "$work" && printf '%s\ny\n' "$file" |
        /usr/bin/time -v -o "time$n.txt" timeout "$time_limit" "$program" > "run$n.log" ) ||
      status=$?
    t=$work/time$n.txt
    if [ "$status" -eq 124 ]; then
      cpu=$(awk -F': ' '/User time/ {u=$2} /System time/ {s=$2} END {printf "%.1f", u+s}' "$t")
      rss=$(awk -F': ' '/Maximum resident set size/ {printf "%.1f", $2/1024}' "$t")
      echo "| $n | 100 | $r | stopped after $time_limit | $cpu | $rss | (unfinished) | | |"
      continue
    fi
    if [ "$status" -ne 0 ]; then
      echo "| $n | 100 | $r | run ended with status $status (see run$n.log) | | | | | |"
      continue
    fi
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$t")
    secs=$(echo "$wall" | awk -F: '{ if (NF==3) printf "%.1f", $1*3600+$2*60+$3; else printf "%.1f", $1*60+$2 }')
    cpu=$(awk -F': ' '/User time/ {u=$2} /System time/ {s=$2} END {printf "%.1f", u+s}' "$t")
    rss=$(awk -F': ' '/Maximum resident set size/ {printf "%.1f", $2/1024}' "$t")
    judged=$(awk -F': ' '/Candidate trees judged/ {print $2}' "$work/run$n.log" | tail -1)
    if [ -n "$judged" ]; then
      rate=$(awk -v j="$judged" -v s="$cpu" 'BEGIN { if (s > 0) printf "%.0f", j / s; else print "n/a" }')
    else
      judged="n/a"
      rate="n/a"
    fi
    # The best debt is the lowest debt in the island table.
    best=$(awk '/\tIsland\tDebt/ {on=1; next} on && NF >= 2 && $1 ~ /^[0-9]+$/ {
                  if (b == "" || $2 + 0 < b + 0) b = $2 } on && NF < 2 {on=0}
                END {print b}' "$work/run$n.log")
    echo "| $n | 100 | $r | $secs | $cpu | $rss | $judged | $rate | ${best:-?} |"
  done
  echo
  echo "Load after the runs: $(bench_load)"
}
main "$@"
exit
