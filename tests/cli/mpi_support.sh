#!/usr/bin/env bash
# Pseudo-replicates (--bootstrap, --jackknife) and decay searches (--decay)
# on MPI ranks (a build with MORVAKINE_MPI):
#  - on 1, 2 and 4 ranks the run prints and writes byte for byte what the
#    run on one process (its worker processes) prints and writes: every file
#    of the run's folder, the transcript but for its run-time line, and the
#    status;
#  - the time limit stops the pseudo-replicates of every rank: the run keeps
#    those finished and ends with the time limit's status;
#  - a rank whose worker dies while it searches its pseudo-replicates is
#    named with them, the support is that of the others, and the run ends
#    with status 1.
# Usage: mpi_support.sh PROGRAM MPIEXEC SMALL_NEXUS LONG_NEXUS
source "$(dirname "$0")/lib.sh"
program=$(realpath "$1")
mpiexec=$2
small=$(realpath "$3")
long_run=$(realpath "$4")
mpi=("$mpiexec" --oversubscribe)
if [[ $(id -u) -eq 0 ]]; then mpi+=(--allow-run-as-root); fi

name=$(basename "$small")
stem=${name%%.*}
for variant in "boot:--bootstrap 12 --decay --consensus" "jack:--jackknife 6 --decay"; do
  label=${variant%%:*}
  read -r -a extra <<<"${variant#*:}"
  args=(--seed 5 --reps 4 --independent-replicates "${extra[@]}" "$name")
  in_folder "$label-serial" "$small" "$program" "${args[@]}"
  [[ $(cat "$scratch/$label-serial.status") -eq 0 ]] ||
    fail "$label: status $(cat "$scratch/$label-serial.status") on one process"
  expect_line "$scratch/$label-serial.out" "pseudo-replicates searched to their end"
  expect_line "$scratch/$label-serial.out" "Decay (Bremer) support of the"
  without_run_time "$scratch/$label-serial.out" >"$scratch/$label-serial.cmp"
  for k in 1 2 4; do
    in_folder "$label-k$k" "$small" "${mpi[@]}" -np "$k" "$program" "${args[@]}"
    cmp "$scratch/$label-serial.status" "$scratch/$label-k$k.status" ||
      fail "$label: status on $k ranks $(cat "$scratch/$label-k$k.status")"
    without_run_time "$scratch/$label-k$k.out" >"$scratch/$label-k$k.cmp"
    diff "$scratch/$label-serial.cmp" "$scratch/$label-k$k.cmp" >&2 ||
      fail "$label: $k ranks print other lines"
    diff <(cd "$scratch/$label-serial" && ls) <(cd "$scratch/$label-k$k" && ls) >&2 ||
      fail "$label: $k ranks write other files"
    for f in "$scratch/$label-serial"/*; do
      cmp "$f" "$scratch/$label-k$k/$(basename "$f")" ||
        fail "$label: $k ranks write another $(basename "$f")"
    done
  done
  echo "$label (${extra[*]}): the same bytes on 1, 2 and 4 ranks as on one process"
done

in_folder limit "$small" "${mpi[@]}" -np 2 "$program" --seed 5 --reps 2 --independent-replicates \
  --time-limit 2 --bootstrap 20000 "$name"
[[ $(cat "$scratch/limit.status") -eq 3 ]] || fail "--time-limit 2 on 2 ranks: status $(cat "$scratch/limit.status")"
grep -qE "pseudo-replicates were stopped by the time limit|The search was stopped" "$scratch/limit.out" ||
  fail "--time-limit 2 on 2 ranks: no line says the pseudo-replicates were stopped"
! grep -q "20000 of 20000" "$scratch/limit.out" || fail "--time-limit 2 on 2 ranks: every pseudo-replicate ran"
echo "--time-limit during the pseudo-replicates on 2 ranks: stopped, status 3"

# Rank 2 of 3 runs pseudo-replicates 3 and 6 (with one replicate, the run's
# search is rank 0's alone): its worker is killed once it has searched for
# half a second of CPU time, which it spends on pseudo-replicate 3.
name=$(basename "$long_run")
stem=${name%%.*}
folder=$scratch/lost
mkdir -p "$folder"
cp "$long_run" "$folder/"
(cd "$folder" && MORVAKINE_RANK_TIMEOUT=3 exec "${mpi[@]}" -x MORVAKINE_RANK_TIMEOUT -np 3 \
  "$program" --seed 5 --reps 1 --independent-replicates --bootstrap 6 "$name" \
  </dev/null >"$folder.out" 2>"$folder.err") &
job=$!
victim=
for ((i = 0; i < 300; i++)); do
  [[ -z $victim ]] || break
  sleep 0.1
  for pid in $(pgrep -P "$job" || true); do
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "OMPI_COMM_WORLD_RANK=2"; then
      victim=$(pgrep -P "$pid" | head -n 1)
    fi
  done
done
[[ -n $victim ]] || fail "the worker of rank 2 was not found"
for ((i = 0; i < 600; i++)); do
  (($(awk '{print $14 + $15}' "/proc/$victim/stat" 2>/dev/null || echo 0) >= 50)) && break
  sleep 0.1
done
kill -KILL "$victim"
status=0
wait "$job" || status=$?
[[ $status -eq 1 ]] || fail "a killed worker during the pseudo-replicates: status $status (1 expected)"
expect_line "$folder.out" "4 of 6 pseudo-replicates searched to their end; lost with their MPI rank: 3 6"
[[ -s $folder/${stem}_support_MorvaKine.nex ]] || fail "the run with a lost rank wrote no support file"
echo "a rank lost during the pseudo-replicates: named, the others counted, status 1"
