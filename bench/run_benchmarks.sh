#!/usr/bin/env bash
# Builds the Google Benchmark target in a Release build and runs every case.
#
# Usage: bench/run_benchmarks.sh [BUILD_DIR] [benchmark options...]
#   BUILD_DIR  build directory (default: build-bench beside this folder),
#              configured with -DCMAKE_BUILD_TYPE=Release
#   options    passed on to morvakine_bench, for example
#              --benchmark_filter=BM_TotalDebt --benchmark_repetitions=3
# Prints the machine load before and after, then the benchmark table.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build-bench}
[ $# -gt 0 ] && shift
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMORVAKINE_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target morvakine_bench >/dev/null
echo "Load before: $(uptime | sed 's/.*load average/load average/')"
"$build/bench/morvakine_bench" "$@"
echo "Load after: $(uptime | sed 's/.*load average/load average/')"
