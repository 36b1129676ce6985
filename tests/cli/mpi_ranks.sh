#!/usr/bin/env bash
# Independent replicates on MPI ranks (a build with MORVAKINE_MPI):
#  - K = 1, 2 and 4 ranks print and write byte for byte what the run on one
#    process prints and writes (transcript, tree file, intermediate file,
#    status);
#  - several ranks without --independent-replicates are a usage error, and
#    so are --jobs above 1 and --checkpoint on them;
#  - the time limit stops every rank, and the run writes what was gathered;
#  - a rank whose worker dies is named with its replicates, the other
#    replicates are merged, and the run ends with status 1; so is a rank
#    that dies whole when mpirun --enable-recovery keeps the job going.
# Usage: mpi_ranks.sh PROGRAM MPIEXEC LONG_NEXUS (NEXUS SEED REPS)...
source "$(dirname "$0")/lib.sh"
program=$(realpath "$1")
mpiexec=$2
long_run=$3
shift 3
mpi=("$mpiexec" --oversubscribe)
if [[ $(id -u) -eq 0 ]]; then mpi+=(--allow-run-as-root); fi

while (($# >= 3)); do
  input=$1 seed=$2 reps=$3
  shift 3
  name=$(basename "$input")
  stem=${name%%.*}
  args=(--seed "$seed" --reps "$reps" --independent-replicates "$name")
  in_folder "$stem-serial" "$input" "$program" "${args[@]}"
  without_run_time "$scratch/$stem-serial.out" >"$scratch/$stem-serial.cmp"
  for k in 1 2 4; do
    in_folder "$stem-k$k" "$input" "${mpi[@]}" -np "$k" "$program" "${args[@]}"
    without_run_time "$scratch/$stem-k$k.out" >"$scratch/$stem-k$k.cmp"
    cmp "$scratch/$stem-serial.status" "$scratch/$stem-k$k.status" ||
      fail "$name: status on $k ranks $(cat "$scratch/$stem-k$k.status")"
    diff "$scratch/$stem-serial.cmp" "$scratch/$stem-k$k.cmp" >&2 ||
      fail "$name: $k ranks print other lines"
    for f in trees_MorvaKine.nex trees_temp.nex; do
      cmp "$scratch/$stem-serial/${stem}_$f" "$scratch/$stem-k$k/${stem}_$f" ||
        fail "$name: $k ranks write another ${stem}_$f"
    done
  done
  echo "$name: the same bytes on 1, 2 and 4 ranks as on one process"
done

name=$(basename "$long_run")
stem=${name%%.*}

in_folder usage "$long_run" "${mpi[@]}" -np 2 "$program" --reps 2 "$name"
[[ $(cat "$scratch/usage.status") -eq 2 ]] || fail "several ranks without the option: status $(cat "$scratch/usage.status")"
[[ $(grep -c "needs --independent-replicates" "$scratch/usage.err") -eq 1 ]] ||
  fail "the usage error is not one line: $(cat "$scratch/usage.err")"
in_folder jobs "$long_run" "${mpi[@]}" -np 2 "$program" --reps 2 --jobs 2 --independent-replicates "$name"
[[ $(cat "$scratch/jobs.status") -eq 2 ]] || fail "--jobs 2 on several ranks: status $(cat "$scratch/jobs.status")"
[[ $(grep -c "jobs cannot be used in an MPI job" "$scratch/jobs.err") -eq 1 ]] ||
  fail "the --jobs usage error is not one line: $(cat "$scratch/jobs.err")"
in_folder checkpoint "$long_run" "${mpi[@]}" -np 2 "$program" --reps 2 --independent-replicates \
  --checkpoint run.ckpt "$name"
[[ $(cat "$scratch/checkpoint.status") -eq 2 ]] ||
  fail "--checkpoint on several ranks: status $(cat "$scratch/checkpoint.status")"
[[ $(grep -c "cannot be used on several MPI ranks" "$scratch/checkpoint.err") -eq 1 ]] ||
  fail "the --checkpoint usage error is not one line: $(cat "$scratch/checkpoint.err")"

in_folder limit "$long_run" "${mpi[@]}" -np 2 "$program" --seed 3 --reps 1000 --time-limit 2 \
  --independent-replicates "$name"
[[ $(cat "$scratch/limit.status") -eq 3 ]] || fail "time limit on 2 ranks: status $(cat "$scratch/limit.status")"
expect_line "$scratch/limit.out" "Search stopped by the time limit with "
[[ -s $scratch/limit/${stem}_trees_MorvaKine.nex ]] || fail "the stopped run wrote no tree file"

# Rank 2 of 3 runs replicates 3 and 6; its process is killed in its first
# replicate, once its worker has searched for half a second: the worker (the process that
# searches, a child of the rank's relay) under a plain mpirun, or the rank's
# relay itself under mpirun --enable-recovery (its worker ends with it).
# lost_rank FOLDER WHICH MPIRUN_OPTION...
lost_rank() {
  local folder=$scratch/$1 which=$2
  shift 2
  mkdir -p "$folder"
  cp "$long_run" "$folder/"
  (cd "$folder" && MORVAKINE_RANK_TIMEOUT=3 exec "${mpi[@]}" "$@" -x MORVAKINE_RANK_TIMEOUT \
    -np 3 "$program" --seed 5 --reps 6 --independent-replicates "$name" \
    </dev/null >"$folder.out" 2>"$folder.err") &
  local job=$! victim= pid
  for ((i = 0; i < 300; i++)); do
    [[ -z $victim ]] || break
    sleep 0.1
    for pid in $(pgrep -P "$job" || true); do
      if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "OMPI_COMM_WORLD_RANK=2"; then
        if [[ $which == worker ]]; then victim=$(pgrep -P "$pid" | head -n 1); else victim=$pid; fi
      fi
    done
  done
  [[ -n $victim ]] || fail "the $which of rank 2 was not found"
  # Killed once rank 2's worker has searched for half a second of CPU time,
  # not after a fixed wait: on a loaded machine a rank killed while the job
  # still starts leaves the others waiting in MPI_Finalize for it.
  local worker=$victim
  [[ $which == worker ]] || worker=$(pgrep -P "$victim" | head -n 1)
  for ((i = 0; i < 600; i++)); do
    [[ -n $worker ]] && (($(awk '{print $14 + $15}' "/proc/$worker/stat" 2>/dev/null || echo 0) >= 50)) &&
      break
    sleep 0.1
    [[ -n $worker ]] || worker=$(pgrep -P "$victim" | head -n 1)
  done
  kill -KILL "$victim"
  local status=0
  wait "$job" || status=$?
  echo "$status" >"$folder.status"
  expect_line "$folder.out" "A rank was lost: 2 of 6 replicates were not gathered (3, 6)"
  [[ -s $folder/${stem}_trees_MorvaKine.nex ]] || fail "the run with a lost $which wrote no tree file"
  python3 - "$folder.out" <<'PY' || fail "the lost $which's replicates were merged"
import sys
text = open(sys.argv[1]).read()
table = text[text.index("\n\tIsland\t"):].split("\n\n")[0].splitlines()[2:]
assert sum(int(row.split()[-1]) for row in table) == 4, table
PY
}
lost_rank lost-worker worker
[[ $(cat "$scratch/lost-worker.status") -eq 1 ]] ||
  fail "a killed worker: status $(cat "$scratch/lost-worker.status") (1 expected)"
lost_rank lost-rank rank --enable-recovery
echo "usage error, time limit and lost rank on several ranks"
