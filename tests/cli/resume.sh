#!/usr/bin/env bash
# Runs that survive being killed: a run with --checkpoint killed (SIGKILL)
# at three moments, each time resumed with --resume (the last one killed
# once more while resumed; one killed within a replicate, between two trees
# of its island; one more run quiet), ends with the transcript of
# a run never stopped (but its run-time line and the one line saying it was
# resumed), the same tree file and the same intermediate tree file. A checkpoint of other
# settings, of an edited input or damaged is refused with status 1;
# --independent-replicates with --checkpoint is a usage error (2); HITS
# or RATCHET (or FUSE) with a checkpoint ends the run with status 1.
# Usage: resume.sh PROGRAM NEXUS_FILE REPS (a data set whose replicates take
# a few tenths of a second each)
source "$(dirname "$0")/lib.sh"
program=$(realpath "$1")
input=$2
reps=$3
name=$(basename "$input")
stem=${name%%.*}
settings=(--seed 11 --reps "$reps")
# The number of a process that has ended.
sleep 0 &
dead=$!
wait "$dead"

in_folder plain "$input" "$program" "${settings[@]}" "$name"
[[ $(cat "$scratch/plain.status") -eq 0 ]] || fail "the plain run failed"
without_run_time "$scratch/plain.out" >"$scratch/plain.cmp"

# A run with --checkpoint prints what a run without it prints.
in_folder whole "$input" "$program" "${settings[@]}" --checkpoint run.ckpt "$name"
without_run_time "$scratch/whole.out" | cmp -s - "$scratch/plain.cmp" ||
  fail "--checkpoint changed the transcript"
[[ -s $scratch/whole/run.ckpt ]] || fail "no checkpoint was written"

# killed_at DIR LINE DELAY ARGS...: starts the program with ARGS in DIR
# (output appended to DIR/out.N), kills it DELAY seconds after LINE is
# printed; fails when it ended first.
killed_at() {
  local dir=$1 line=$2 delay=$3
  shift 3
  local n
  n=$(find "$dir" -maxdepth 1 -name 'out.*' | wc -l)
  (cd "$dir" && exec "$program" "$@" </dev/null >"out.$n" 2>"err.$n") &
  local pid=$!
  wait_for_text "$dir/out.$n" "$line" "$pid"
  sleep "$delay"
  kill -0 "$pid" 2>/dev/null || fail "the run ended before it was killed after '$line'"
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null || true
}

# Kill points: just after a replicate began, in the middle of one, and a
# run killed, resumed, killed again and resumed.
check_resumed() {
  local label=$1
  shift
  local dir=$scratch/$label
  mkdir -p "$dir"
  cp "$input" "$dir/"
  local point
  for point in "$@"; do
    local line=${point%@*} delay=${point#*@}
    if [[ -f $dir/run.ckpt ]]; then
      killed_at "$dir" "$line" "$delay" "${settings[@]}" --resume run.ckpt "$name"
    else
      killed_at "$dir" "$line" "$delay" "${settings[@]}" --checkpoint run.ckpt "$name"
    fi
    [[ -f $dir/run.ckpt ]] || fail "$label: no checkpoint after '$line'"
  done
  # A temporary the killed run may have left while it wrote the checkpoint
  # (of a process no longer running) is removed.
  touch "$dir/run.ckpt.$dead-0.part"
  local status=0
  (cd "$dir" && "$program" "${settings[@]}" --resume run.ckpt "$name" </dev/null \
    >final.out 2>final.err) || status=$?
  [[ ! -e $dir/run.ckpt.$dead-0.part ]] || fail "$label: a stale checkpoint temporary was left"
  [[ $status -eq 0 ]] || fail "$label: the resumed run ended with status $status"
  [[ $(grep -cE "^	Resumed from the checkpoint 'run.ckpt' (after|within) replicate " \
    "$dir/final.out") -eq 1 ]] || fail "$label: not one line says the run was resumed"
  without_run_time "$dir/final.out" | grep -v "^	Resumed from the checkpoint" |
    cmp -s - "$scratch/$reference.cmp" || {
    diff <(without_run_time "$dir/final.out") "$scratch/$reference.cmp" >&2 || true
    fail "$label: the transcript differs from the run never stopped"
  }
  local file
  for file in "${stem}_trees_MorvaKine.nex" "${stem}_trees_temp.nex"; do
    cmp -s "$dir/$file" "$scratch/plain/$file" || fail "$label: $file differs"
  done
}

reference=plain
check_resumed early "AddSeqRep 2 of@0"
check_resumed middle "AddSeqRep $((reps / 2)) of@0.15"
check_resumed twice "AddSeqRep 3 of@0.1" "AddSeqRep $((reps - 2)) of@0.05"
# Checkpoints between the trees of an island, as often as can be: killed
# while the second island tree is swapped, the run goes on from there.
settings+=(--checkpoint-interval 1e-9)
check_resumed within "Swapping Tree 2 of@0.05"
expect_line "$scratch/within/final.out" "Resumed from the checkpoint 'run.ckpt' within replicate 1 of"
settings=(--seed 11 --reps "$reps")
# A quiet run keeps the replicate lines and the resumed line of its own.
settings+=(--quiet)
in_folder plain_quiet "$input" "$program" "${settings[@]}" "$name"
without_run_time "$scratch/plain_quiet.out" >"$scratch/plain_quiet.cmp"
reference=plain_quiet
check_resumed quiet "AddSeqRep 4 of@0.2"
settings=(--seed 11 --reps "$reps")

# refused DIR STATUS TEXT ARGS...: the run in a copy of the whole run's
# folder with ARGS ends with STATUS and says TEXT on standard error.
refused() {
  local label=$1 wanted=$2 text=$3
  shift 3
  local dir=$scratch/$label
  cp -r "$scratch/whole" "$dir"
  local status=0
  (cd "$dir" && "$program" "$@" </dev/null >out.txt 2>err.txt) || status=$?
  [[ $status -eq $wanted ]] || fail "$label: status $status, not $wanted"
  expect_line "$dir/err.txt" "$text"
}
refused other_settings 1 "it was made with other settings ('replicates $reps' there" \
  --seed 11 --reps $((reps + 1)) --resume run.ckpt "$name"
refused other_seed 1 "it was made with other settings ('seed 11' there, 'seed 12' here)" \
  --seed 12 --reps "$reps" --resume run.ckpt "$name"
cp "$input" "$scratch/edited.nex"
echo "[an edit]" >>"$scratch/edited.nex"
refused other_input 1 "it was made from other input files" \
  "${settings[@]}" --resume run.ckpt "$scratch/edited.nex"
head -c 200 "$scratch/whole/run.ckpt" >"$scratch/cut.ckpt"
refused damaged 1 "it is damaged" "${settings[@]}" --resume "$scratch/cut.ckpt" "$name"
refused not_one 1 "it is not a MorvaKine checkpoint" "${settings[@]}" --resume "$name" "$name"
refused missing 2 "cannot open the checkpoint 'none.ckpt' of --resume" \
  "${settings[@]}" --resume none.ckpt "$name"
refused independent 2 "--checkpoint and --resume cannot be used with --independent-replicates" \
  "${settings[@]}" --independent-replicates --checkpoint run.ckpt "$name"
# The checkpoint does not hold the state of HITS, RATCHET and FUSE:
# refused, on standard output as the run's other faults of its settings.
for strategy in "--hits 2" "--ratchet 1" "--fuse"; do
  read -r -a extra <<<"$strategy"
  wanted="--checkpoint and --resume cannot be used with HITS or RATCHET"
  [[ ${extra[0]} == --fuse ]] && wanted="--checkpoint and --resume cannot be used with FUSE"
  dir=$scratch/strategy${extra[0]}
  cp -r "$scratch/whole" "$dir"
  status=0
  (cd "$dir" && "$program" "${settings[@]}" "${extra[@]}" --checkpoint run.ckpt "$name" \
    </dev/null >out.txt 2>err.txt) || status=$?
  [[ $status -eq 1 ]] || fail "$strategy with --checkpoint: status $status, not 1"
  expect_line "$dir/out.txt" "$wanted"
done
exit 0
