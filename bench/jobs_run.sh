#!/usr/bin/env bash
# Independent replicates on local workers: one data set searched with
# --independent-replicates for several --jobs counts, each in a fresh
# folder; records wall time, CPU time (user + system of the program and its
# workers) and peak resident memory of the largest process (from
# /usr/bin/time -v), and checks that every count printed and wrote the same
# bytes as the first (transcript but the run-time line, tree file,
# intermediate tree file).
#
# Usage: bench/jobs_run.sh BUILD_DIR [NEXUS_FILE [JOBS...]]
#   BUILD_DIR   a Release build holding morvakine
#   NEXUS_FILE  default: datasets/graptolites/grapt040.nex
#   JOBS        default: 1 2 4 8
# Environment: REPS [8], SEED [1], KEEP (a directory to keep the runs in).
# Prints the machine load and a Markdown table, one row per count.
set -euo pipefail
main() {
  here=$(cd "$(dirname "$0")/.." && pwd)
  . "$here/bench/run_common.sh"
  program=$(cd "$1" && pwd)/morvakine
  input=$(realpath "${2:-$here/datasets/graptolites/grapt040.nex}")
  [ $# -gt 2 ] && shift 2 || set --
  counts=("$@")
  [ ${#counts[@]} -gt 0 ] || counts=(1 2 4 8)
  reps=${REPS:-8}
  seed=${SEED:-1}
  name=$(basename "$input")
  stem=${name%%.*}
  bench_work_dir
  echo "$name, --independent-replicates --reps $reps --seed $seed"
  echo "Load before the runs: $(uptime | sed 's/.*load average/load average/')"
  echo
  echo "| jobs | wall time (s) | CPU time (s) | speed-up | efficiency | peak RSS of one process (MiB) | same bytes as jobs ${counts[0]} |"
  echo "|---:|---:|---:|---:|---:|---:|---|"
  local first= base_wall=
  for n in "${counts[@]}"; do
    local dir=$work/jobs$n
    rm -rf "$dir"
    mkdir -p "$dir"
    cp "$input" "$dir/"
    (cd "$dir" && /usr/bin/time -v -o time.txt "$program" --seed "$seed" --reps "$reps" \
      --independent-replicates --jobs "$n" "$name" </dev/null >out.txt 2>err.txt)
    sed -i 's/Total Run-time:.*/Total Run-time: <run time>/' "$dir/out.txt"
    local wall cpu rss
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, t, ":"); s = 0;
      for (i = 1; i <= n; i++) s = s * 60 + t[i]; printf "%.2f", s}' "$dir/time.txt")
    cpu=$(awk -F': ' '/User time/ {u = $2} /System time/ {s = $2} END {printf "%.1f", u + s}' "$dir/time.txt")
    rss=$(awk -F': ' '/Maximum resident/ {printf "%.1f", $2 / 1024}' "$dir/time.txt")
    local same=yes
    if [ -z "$first" ]; then
      first=$dir
      base_wall=$wall
      same="(reference)"
    else
      for f in out.txt "${stem}_trees_MorvaKine.nex" "${stem}_trees_temp.nex"; do
        cmp -s "$first/$f" "$dir/$f" || same="NO ($f)"
      done
    fi
    local speedup efficiency
    speedup=$(awk -v b="$base_wall" -v w="$wall" 'BEGIN {printf "%.2f", (w > 0 ? b / w : 0)}')
    efficiency=$(awk -v s="$speedup" -v n="$n" -v f="${counts[0]}" 'BEGIN {printf "%.0f %%", 100 * s * f / n}')
    echo "| $n | $wall | $cpu | $speedup | $efficiency | $rss | $same |"
  done
  echo
  echo "Load after the runs: $(uptime | sed 's/.*load average/load average/')"
}
main "$@"
