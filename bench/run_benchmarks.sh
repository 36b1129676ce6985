#!/usr/bin/env bash
# Builds the Google Benchmark target in a Release build, runs every case and
# prints the results as Markdown tables (medians when repeated).
#
# Usage: bench/run_benchmarks.sh [BUILD_DIR] [benchmark options...]
#   BUILD_DIR  build directory (default: build-bench beside this folder),
#              configured with -DCMAKE_BUILD_TYPE=Release
#   options    passed on to morvakine_bench, for example
#              --benchmark_filter=BM_TotalDebt --benchmark_repetitions=3
# The JSON results go to BUILD_DIR/bench_results.json. Prints the machine
# load before and after, the console table of the benchmark library, then
# the Markdown tables.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-bench}
[ $# -gt 0 ] && shift
mkdir -p "$build"
build=$(cd "$build" && pwd)
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMORVAKINE_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target morvakine_bench >/dev/null
out=$build/bench_results.json
echo "Load before: $(uptime | sed 's/.*load average/load average/')"
"$build/bench/morvakine_bench" --benchmark_out="$out" --benchmark_out_format=json "$@"
echo "Load after: $(uptime | sed 's/.*load average/load average/')"
echo
python3 "$here/bench/bench_to_markdown.py" "$out"
