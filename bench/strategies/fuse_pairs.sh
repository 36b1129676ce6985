#!/usr/bin/env bash
# Tree fusing against the same search without it: each case below is run
# with and without --fuse, on one thread, for each seed, its CPU time traced
# line by line (cpu_trace.py); the table (best debt, CPU to the best, CPU
# of the run, how the replicates after the first ended) goes to
# WORK_DIR/fuse.tsv. Runs go four at a time.
#   fuse_pairs.sh BUILD_DIR WORK_DIR [SEEDS...]
# The cases: grapt040 with strata and no outgroup (datasets/graptolites),
# 4 replicates with the usual swap and with --swap spr; hom150x300.nex
# without strata (this folder), 6 replicates, and up to 40 replicates with
# --hits 3.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "$1")
work=$(realpath -m "$2")
shift 2
seeds=("$@")
[[ ${#seeds[@]} -gt 0 ]] || seeds=(1 2)
mkdir -p "$work"
grapt040="$here/../../datasets/graptolites/grapt040.nex"
hom="$here/hom150x300.nex"

jobs_file="$work/jobs.txt"
: >"$jobs_file"
for seed in "${seeds[@]}"; do
  for fuse in plain fuse; do
    extra=""
    [[ $fuse == fuse ]] && extra="--fuse"
    printf '%s\n' "grapt040 default-$fuse $seed $grapt040 4 $extra" \
      "grapt040 spr-$fuse $seed $grapt040 4 --swap spr $extra" \
      "hom150 default-$fuse $seed $hom 6 $extra" \
      "hom150 hits3-$fuse $seed $hom 40 --hits 3 $extra" |
      # xargs -L takes a line that ends in a blank on into the next one.
      sed 's/ *$//' >>"$jobs_file"
  done
done

run_one() {
  local data=$1 name=$2 seed=$3 input=$4 reps=$5
  shift 5
  local dir="$work/$data-$name-$seed"
  rm -rf "$dir" && mkdir -p "$dir"
  cp "$input" "$dir/input.nex"
  (cd "$dir" && python3 "$here/cpu_trace.py" "$build/morvakine" --threads 1 --seed "$seed" \
    --reps "$reps" "$@" input.nex >trace.txt 2>stderr.txt) || true
  local reps_run unoptimal hits
  reps_run=$(grep -c 'AddSeqRep' "$dir/trace.txt" || true)
  unoptimal=$(grep -c 'Unoptimal Island' "$dir/trace.txt" || true)
  hits=$(grep -c 'previous optimal\|identical to a previous' "$dir/trace.txt" || true)
  printf '%s\t%s\t%s\t%s\treplicates %s unoptimal %s hits %s\n' "$data" "$name" "$seed" \
    "$(python3 "$here/best_of_trace.py" "$dir/trace.txt")" "$reps_run" "$unoptimal" "$hits"
}
export -f run_one
export here build work
xargs -P 4 -L 1 bash -c 'run_one "$@"' _ <"$jobs_file" | sort >"$work/fuse.tsv"
cat "$work/fuse.tsv"
