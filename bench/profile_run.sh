#!/usr/bin/env bash
# Profiles a whole run with perf: builds a Release build with frame
# pointers and debug symbols, generates the whole-run data set of TAXA taxa
# (as bench/whole_run.sh does, one replicate), runs the program under
# `perf record -g` for at most SECONDS, then prints the functions by self
# time and by inclusive time.
#
# Usage: bench/profile_run.sh [BUILD_DIR] [TAXA] [SECONDS]
#   BUILD_DIR  default: build-bench-prof beside this folder
#   TAXA       default: 40
#   SECONDS    default: 600 (the run is stopped then; a 40-taxon replicate
#              takes over an hour)
# Environment: KEEP, a folder to keep perf.data and the run log in (default:
# a temporary one, removed at the end).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-bench-prof}
taxa=${2:-40}
seconds=${3:-600}
mkdir -p "$build"
build=$(cd "$build" && pwd)
. "$here/bench/run_common.sh"

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMORVAKINE_COUNT_TREES=ON \
  -DMORVAKINE_BUILD_TESTS=OFF -DMORVAKINE_BUILD_BENCH=OFF \
  "-DCMAKE_CXX_FLAGS=-g -fno-omit-frame-pointer" >/dev/null
cmake --build "$build" -j "$(nproc)" --target morvakine morvakine-simulate >/dev/null

bench_work_dir
bench_simulate "$build/morvakine-simulate" "$taxa" 1 "$work/sim$taxa.nex"
echo "Load before: $(bench_load)"
# perf stops the program when it is interrupted and still writes its data.
( cd "$work" && printf '%s\ny\n' "sim$taxa.nex" |
    timeout -s INT "$seconds" perf record -g -F 499 -o perf.data "$build/morvakine" > run.log ) || true
echo "Load after: $(bench_load)"
echo
echo "Self time:"
perf report -i "$work/perf.data" --no-children --stdio --sort symbol -g none --percent-limit 0.7 2>/dev/null |
  grep '%' | sed 's/ *-  *- *$//'
echo
echo "Inclusive time:"
perf report -i "$work/perf.data" --children --stdio --sort symbol -g none --percent-limit 1 2>/dev/null |
  grep '%' | sed 's/ *-  *- *$//'
