# Steps shared by the whole-run scripts (whole_run.sh, profile_run.sh, jobs_run.sh),
# sourced by them: where the runs work, the data set they run on and the
# machine load around them.

# Sets work to the folder the runs work in: KEEP when given (made when
# missing), else a temporary one removed when the script ends.
bench_work_dir() {
  if [ -n "${KEEP:-}" ]; then
    work=$KEEP
    mkdir -p "$work"
  else
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
  fi
}

# bench_simulate SIMULATE TAXA REPLICATES OUT [OPTION...]: the whole-run
# data set of TAXA taxa (100 characters, 20 intervals, fixed seeds) with a
# settings block of REPLICATES search replicates, written to OUT; the
# options are passed to the generator (e.g. --no-strat).
bench_simulate() {
  local simulate=$1 taxa=$2 reps=$3 out=$4
  shift 4
  "$simulate" --seed 2026 --taxa "$taxa" --chars 100 --intervals 20 \
    --ordered 0.2 --missing 0.05 --ancestors 0.1 "$@" \
    --morvakine "SEARCHREPS=$reps; SEED=11;" -o "$out"
}

# The machine's load averages, as uptime gives them.
bench_load() {
  uptime | sed 's/.*load average/load average/'
}
