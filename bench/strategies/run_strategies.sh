#!/usr/bin/env bash
# Search strategies side by side on one machine, each run on one thread with
# its CPU time traced line by line (cpu_trace.py): MorvaKine's default
# search, --swap tbr, --swap spr, --ratchet (with the usual swap and with
# --swap spr), --swap spr --fuse (alone and with --ratchet 20) and
# phangorn's pratchet (r-cran-phangorn, pratchet.R), on two
# 150-taxon, 300-character matrices made by the project's simulator:
#   hom150x300.nex, homoplastic, replicates end on many local optima:
#     morvakine-simulate --seed 31 --taxa 150 --chars 300 --ordered 0 \
#       --missing 0.3 --no-strat -o hom150x300.nex
#   easy150x300.nex, one optimum that nearly every replicate finds:
#     morvakine-simulate --seed 31 --taxa 150 --chars 300 --ordered 0 \
#       --no-strat -o easy150x300.nex
# and on grapt080 with strata and no outgroup (datasets/graptolites) with the
# default search, --swap spr, --swap spr --ratchet 5 and --swap spr --fuse.
#   run_strategies.sh BUILD_DIR WORK_DIR [SECONDS] [SEEDS...]
# Each MorvaKine run searches up to the time limit (SECONDS of wall time,
# 300 by default; --reps 100000); pratchet runs to its own end (maxit 1000,
# 100 iterations without a better tree). In the environment: ONLY=REGEX
# keeps the runs whose "DATA STRATEGY SEED" matches; GRAPT_SECONDS sets
# grapt080's limit apart (SECONDS by default); JOBS the number of runs at
# a time (4 by default). The runs start data set by data set (grapt080, the
# longest, first), seed by seed in the order given. The table (best length
# per seed, CPU to the best, CPU in all) goes to WORK_DIR/strategies.tsv.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "$1")
work=$(realpath -m "$2")
limit=${3:-300}
grapt_limit=${GRAPT_SECONDS:-$limit}
shift $(( $# >= 3 ? 3 : $# ))
seeds=("$@")
[[ ${#seeds[@]} -gt 0 ]] || seeds=(1 2)
mkdir -p "$work"
graptolites="$here/../../datasets/graptolites/grapt080.nex"

jobs_file="$work/jobs.txt"
: >"$jobs_file"
add() { printf '%s\n' "$*" >>"$jobs_file"; }
for seed in "${seeds[@]}"; do
  add grapt080 default "$seed"
  add grapt080 spr "$seed" --swap spr
  add grapt080 spr-ratchet5 "$seed" --swap spr --ratchet 5
  add grapt080 spr-fuse "$seed" --swap spr --fuse
done
for data in hom150 easy150; do
  for seed in "${seeds[@]}"; do
    add $data default "$seed"
    add $data tbr "$seed" --swap tbr
    add $data spr "$seed" --swap spr
    add $data ratchet20 "$seed" --ratchet 20
    add $data spr-ratchet20 "$seed" --swap spr --ratchet 20
    add $data spr-fuse "$seed" --swap spr --fuse
    add $data spr-ratchet20-fuse "$seed" --swap spr --ratchet 20 --fuse
    add $data pratchet "$seed"
  done
done
if [[ -n ${ONLY:-} ]]; then
  grep -E "$ONLY" "$jobs_file" >"$jobs_file.only" || true
  mv "$jobs_file.only" "$jobs_file"
fi

run_one() {
  local data=$1 name=$2 seed=$3
  shift 3
  local dir="$work/$data-$name-$seed"
  rm -rf "$dir" && mkdir -p "$dir"
  local input="$here/hom150x300.nex"
  [[ $data == easy150 ]] && input="$here/easy150x300.nex"
  [[ $data == grapt080 ]] && input=$graptolites
  cp "$input" "$dir/input.nex"
  local seconds=$limit
  [[ $data == grapt080 ]] && seconds=$grapt_limit
  if [[ $name == pratchet ]]; then
    (cd "$dir" && python3 "$here/cpu_trace.py" Rscript "$here/pratchet.R" input.nex "$seed" \
      >trace.txt 2>stderr.txt) || true
  else
    (cd "$dir" && python3 "$here/cpu_trace.py" "$build/morvakine" --threads 1 \
      --seed "$seed" --reps 100000 --time-limit "$seconds" "$@" input.nex \
      >trace.txt 2>stderr.txt) || true
  fi
  printf '%s\t%s\t%s\t%s\n' "$data" "$name" "$seed" "$(python3 "$here/best_of_trace.py" "$dir/trace.txt")"
}
export -f run_one
export here build work limit grapt_limit graptolites
xargs -P "${JOBS:-4}" -L 1 bash -c 'run_one "$@"' _ <"$jobs_file" | sort >>"$work/strategies.tsv"
cat "$work/strategies.tsv"
