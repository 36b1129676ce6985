#!/usr/bin/env bash
# Runs that survive being killed: a run with --checkpoint killed (SIGKILL)
# at three moments, each time resumed with --resume (the last one killed
# once more while resumed; one killed within a replicate, between two trees
# of its island; one more run quiet), ends with the transcript of
# a run never stopped (but its run-time line and the one line saying it was
# resumed), the same tree file and the same intermediate tree file. So do
# runs with HITS (its count goes on), with RATCHET (also killed between
# two of its iterations), with FUSE, with TBR swaps and
# with --independent-replicates on two workers (resumed on three). A
# checkpoint of other settings, of an edited input, of an earlier format or
# damaged is refused with status 1.
# Usage: resume.sh PROGRAM NEXUS_FILE REPS [PART] (a data set whose
# replicates take a few tenths of a second each); PART is plain (the
# default), strategies (HITS, RATCHET, FUSE, TBR) or independent, so that the
# three can run at once.
source "$(dirname "$0")/lib.sh"
program=$(realpath "$1")
input=$2
reps=$3
part=${4:-plain}
name=$(basename "$input")
stem=${name%%.*}
settings=(--seed 11 --reps "$reps")
# The number of a process that has ended.
sleep 0 &
dead=$!
wait "$dead"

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
  (cd "$dir" && "$program" "${settings[@]}" "${final_extra[@]}" --resume run.ckpt "$name" \
    </dev/null >final.out 2>final.err) || status=$?
  [[ ! -e $dir/run.ckpt.$dead-0.part ]] || fail "$label: a stale checkpoint temporary was left"
  [[ $status -eq 0 ]] || fail "$label: the resumed run ended with status $status"
  [[ $(grep -cE "^	Resumed from the checkpoint 'run.ckpt' (after|within|with) " \
    "$dir/final.out") -eq 1 ]] || fail "$label: not one line says the run was resumed"
  without_run_time "$dir/final.out" | grep -v "^	Resumed from the checkpoint" |
    cmp -s - "$scratch/$reference.cmp" || {
    diff <(without_run_time "$dir/final.out") "$scratch/$reference.cmp" >&2 || true
    fail "$label: the transcript differs from the run never stopped"
  }
  local file
  for file in "${stem}_trees_MorvaKine.nex" "${stem}_trees_temp.nex"; do
    cmp -s "$dir/$file" "$scratch/$reference/$file" || fail "$label: $file differs"
  done
}

# Arguments the last resumed run adds (a resumed run may use other --jobs).
final_extra=()
# with_reference LABEL ARGS...: the run never stopped with the settings
# ARGS, the reference of the checks that follow.
with_reference() {
  reference=$1
  shift
  settings=("$@")
  in_folder "$reference" "$input" "$program" "${settings[@]}" "$name"
  [[ $(cat "$scratch/$reference.status") -eq 0 ]] || fail "the $reference run failed"
  without_run_time "$scratch/$reference.out" >"$scratch/$reference.cmp"
}
# refused DIR STATUS TEXT ARGS...: the run in a copy of the folder
# $refused_in (of a run with a checkpoint) with ARGS ends with STATUS and
# says TEXT on standard error.
refused() {
  local label=$1 wanted=$2 text=$3
  shift 3
  local dir=$scratch/$label
  cp -r "$scratch/$refused_in" "$dir"
  local status=0
  (cd "$dir" && "$program" "$@" </dev/null >out.txt 2>err.txt) || status=$?
  [[ $status -eq $wanted ]] || fail "$label: status $status, not $wanted"
  expect_line "$dir/err.txt" "$text"
}
case $part in
  plain)
    in_folder plain "$input" "$program" "${settings[@]}" "$name"
    [[ $(cat "$scratch/plain.status") -eq 0 ]] || fail "the plain run failed"
    without_run_time "$scratch/plain.out" >"$scratch/plain.cmp"

    # A run with --checkpoint prints what a run without it prints.
    in_folder whole "$input" "$program" "${settings[@]}" --checkpoint run.ckpt "$name"
    without_run_time "$scratch/whole.out" | cmp -s - "$scratch/plain.cmp" ||
      fail "--checkpoint changed the transcript"
    [[ -s $scratch/whole/run.ckpt ]] || fail "no checkpoint was written"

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
    refused_in=whole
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
    # A checkpoint of independent replicates is no checkpoint of a search of
    # replicates one after another, and the other way round.
    refused plain_of_independent 1 \
      "other settings ('independent replicates no' there, 'independent replicates yes' here)" \
      "${settings[@]}" --independent-replicates --resume run.ckpt "$name"
    # A checkpoint of the first format (it did not record the swap) is refused.
    sed '1s/.*/MorvaKine checkpoint 1/' "$scratch/whole/run.ckpt" >"$scratch/format1.ckpt"
    refused format1 1 "it is of checkpoint format 1, which this MorvaKine does not read" \
      "${settings[@]}" --resume "$scratch/format1.ckpt" "$name"
    ;;
  strategies)
    # HITS ends the search once enough replicates found the best debt: the
    # count so far goes on in a resumed run, also within a replicate.
    with_reference hits --seed 11 --reps "$reps" --hits 6
    check_resumed hits_killed "AddSeqRep 3 of@0.1" "AddSeqRep 5 of@0"
    settings+=(--checkpoint-interval 1e-9)
    check_resumed hits_within "AddSeqRep 4 of@0.1"
    # The ratchet: killed within its iterations, a run goes on from the last
    # checkpoint: between replicates, or with checkpoints within the
    # replicate, between island trees or between two ratchet iterations.
    with_reference ratchet --seed 11 --reps 6 --ratchet 2
    check_resumed ratchet_killed "Ratchet 1 of 2: length@0" "AddSeqRep 4 of@0.1"
    settings+=(--checkpoint-interval 1e-9)
    check_resumed ratchet_within "Ratchet 2 of 2: length@0.02" "Ratchet 1 of 2: length@0.05"
    expect_line "$scratch/ratchet_within/final.out" "Resumed from the checkpoint 'run.ckpt' within replicate "
    # Fusing writes no checkpoint: a run killed while it fuses fuses that
    # replicate again from its last checkpoint before.
    with_reference fuse --seed 11 --reps 8 --fuse --checkpoint-interval 1e-9
    check_resumed fuse_killed "Fusing with@0" "AddSeqRep 6 of@0.1"
    with_reference tbr --seed 11 --reps 6 --swap tbr --checkpoint-interval 1e-9
    check_resumed tbr_within "AddSeqRep 3 of@0.1"
    ;;
  independent)
    # Independent replicates: the outcomes gathered are kept; the resumed run,
    # on another number of workers, searches the others.
    with_reference independent --seed 11 --reps "$reps" --independent-replicates --jobs 2
    final_extra=(--jobs 3)
    check_resumed independent_twice "AddSeqRep 2 of@0" "AddSeqRep $((reps / 2)) of@0.1"
    expect_line "$scratch/independent_twice/final.out" "Resumed from the checkpoint 'run.ckpt' with "
    final_extra=(--jobs 1)
    check_resumed independent_one "AddSeqRep 3 of@0.1"
  final_extra=()
    # A checkpoint of independent replicates is no checkpoint of a search of
    # replicates one after another.
    refused_in=independent_one
    settings=(--seed 11 --reps "$reps")
    refused independent_of_plain 1 \
      "other settings ('independent replicates yes' there, 'independent replicates no' here)" \
      "${settings[@]}" --resume run.ckpt "$name"
    ;;
  *)
    fail "no part '$part' (plain, strategies or independent)"
    ;;
esac
exit 0
