#!/usr/bin/env bash
# What each result option costs on the 40-species graptolite example
# (examples/graptolites40.nex, the worked example of the guide's "Support,
# fit and character changes"): the seeded search once, then its optimal
# trees scored as given (--score) with each option in turn, so that the
# option's own time is the difference to scoring them alone. Each run is
# repeated and the median wall and CPU times (/usr/bin/time) taken.
#
# Usage: bench/result_options.sh [BUILD_DIR] [NEXUS_FILE]
#   BUILD_DIR   a Release build holding the program (default: build-rel
#               beside this folder)
#   NEXUS_FILE  the data (default: examples/graptolites40.nex)
# Environment:
#   REPS  runs of each option [3]
#   KEEP  a directory to keep the runs in (default: a temporary one)
# Prints the machine load and a Markdown table, one row per option.
set -euo pipefail
main() {
  here=$(cd "$(dirname "$0")/.." && pwd)
  build=$(cd "${1:-$here/build-rel}" && pwd)
  input=${2:-$here/examples/graptolites40.nex}
  input=$(cd "$(dirname "$input")" && pwd)/$(basename "$input")
  program=$build/morvakine
  reps=${REPS:-3}
  . "$here/bench/run_common.sh"
  bench_work_dir
  local name stem
  name=$(basename "$input")
  stem=${name%%.*}
  cp "$input" "$work/$name"
  echo "Load before the runs: $(bench_load)"
  echo

  # "WALL CPU" seconds of one run of the program in the work folder (CPU:
  # user + system, the figure to go by on a loaded machine).
  run_time() {
    (cd "$work" && /usr/bin/time -f "%e %U %S" -o time.txt "$program" --quiet "$@" \
      </dev/null >run.log 2>&1) || {
      echo "run failed: $*" >&2
      cat "$work/run.log" >&2
      exit 1
    }
    awk '{printf "%.2f %.2f", $1, $2 + $3}' "$work/time.txt"
  }
  # "WALL CPU": the medians of REPS runs.
  median() {
    local times=() k
    for ((k = 0; k < reps; k++)); do times+=("$(run_time "$@")"); done
    local wall cpu
    wall=$(printf '%s\n' "${times[@]}" | cut -d' ' -f1 | sort -g |
      awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}')
    cpu=$(printf '%s\n' "${times[@]}" | cut -d' ' -f2 | sort -g |
      awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}')
    echo "$wall $cpu"
  }

  local search
  search=$(median "$name")
  # The optimal trees of the search as the TREES block of a copy of the data.
  local scored=${stem}_scored.nex
  { cat "$work/$name"; echo; sed -n '/^BEGIN TREES;/,/^END;/p' "$work/${stem}_trees_MorvaKine.nex"; } \
    >"$work/$scored"
  local ntrees
  ntrees=$(grep -c '^[[:space:]]*TREE[[:space:]]' "$work/$scored" || true)
  echo "Data: $name; the search ($program --quiet $name): ${search% *} s wall," \
    "${search#* } s CPU (median of $reps); $ntrees optimal trees"
  echo
  local base
  base=$(median --score "$scored")
  echo "| option (with --score on the $ntrees trees) | wall s | CPU s | the option's own CPU s |"
  echo "|---|---:|---:|---:|"
  echo "| (none: scoring alone) | ${base% *} | ${base#* } | |"
  local option t
  for option in "--table" "--consensus" "--changes" "--changes=all" "--changes=all,acctran" \
    "--changes=all,deltran" "--svg" "--svg=consensus" "--fit-test 100" "--fit-test 1000"; do
    # shellcheck disable=SC2086 # an option and its value are two words
    t=$(median --score $option "$scored")
    echo "| \`$option\` | ${t% *} | ${t#* } |" \
      "$(awk -v t="${t#* }" -v b="${base#* }" 'BEGIN {printf "%.2f", t - b}') |"
  done
  echo
  echo "Load after the runs: $(bench_load)"
}
main "$@"
