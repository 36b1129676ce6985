#!/usr/bin/env bash
# --jobs: independent replicates on local worker processes.
#  - --jobs 1 (the replicates one after another in the run's own process),
#    2 and 4, no --jobs (the machine's cores) and --jobs 2 with two threads
#    in each worker print and write the same bytes: status, transcript but
#    the run-time line, tree file, intermediate tree file;
#  - a worker killed in its first replicate: the run names that replicate,
#    prints the other replicates' lines as the whole run prints them, merges
#    them, writes the files and ends with status 1;
#  - the time limit, and SIGTERM and SIGINT sent to the run alone, reach the
#    workers, and SIGINT sent to the whole process group (Ctrl-C) is one
#    stop, not two: the run stops with the stop's status, one stop line, a table
#    that counts every replicate that printed lines, a tree file, and no
#    worker left behind;
#  - a fit test after the replicates takes the run's seed, not the last
#    replicate's, whether the replicates ran in the run or in workers;
#  - --jobs without --independent-replicates is a usage error.
# Usage: jobs.sh PROGRAM LONG_NEXUS (NEXUS SEED REPS)...
# (LONG_NEXUS: a data set whose replicates last some seconds each)
source "$(dirname "$0")/lib.sh"
program=$(realpath "$1")
long_run=$(realpath "$2")
shift 2
first_input=$1

# in_program_folder FOLDER INPUT ARGS...: the program in a fresh FOLDER
# holding INPUT (in_folder); also its transcript without the run-time line
# in FOLDER.cmp.
in_program_folder() {
  in_folder "$1" "$2" timeout 600 "$program" "${@:3}"
  without_run_time "$scratch/$1.out" >"$scratch/$1.cmp"
}

while (($# >= 3)); do
  input=$1 seed=$2 reps=$3
  shift 3
  name=$(basename "$input")
  stem=${name%%.*}
  args=(--seed "$seed" --reps "$reps" --independent-replicates)
  in_program_folder "$stem-j1" "$input" "${args[@]}" --jobs 1 "$name"
  [[ $(cat "$scratch/$stem-j1.status") -eq 0 ]] || fail "$name --jobs 1: status $(cat "$scratch/$stem-j1.status")"
  for variant in "j2:--jobs 2" "j4:--jobs 4" "cores:" "j2t2:--jobs 2 --threads 2"; do
    label=${variant%%:*}
    read -r -a extra <<<"${variant#*:}"
    in_program_folder "$stem-$label" "$input" "${args[@]}" "${extra[@]}" "$name"
    cmp "$scratch/$stem-j1.status" "$scratch/$stem-$label.status" ||
      fail "$name ${extra[*]}: status $(cat "$scratch/$stem-$label.status")"
    diff "$scratch/$stem-j1.cmp" "$scratch/$stem-$label.cmp" >&2 ||
      fail "$name ${extra[*]}: other lines than --jobs 1"
    for f in trees_MorvaKine.nex trees_temp.nex; do
      cmp "$scratch/$stem-j1/${stem}_$f" "$scratch/$stem-$label/${stem}_$f" ||
        fail "$name ${extra[*]}: another ${stem}_$f than --jobs 1"
    done
  done
  echo "$name: the same bytes for --jobs 1, 2, 4, the cores and 2 with two threads each"
done

name=$(basename "$first_input")
stem=${name%%.*}
for jobs in 1 3; do
  in_program_folder "fit-j$jobs" "$first_input" --seed 7 --reps 3 --independent-replicates \
    --jobs "$jobs" --fit-test 20 "$name"
done
expect_line "$scratch/fit-j1.out" "search finds (seed 7)"
diff "$scratch/fit-j1.cmp" "$scratch/fit-j3.cmp" >&2 || fail "--fit-test: other lines for --jobs 3 than 1"
echo "$name: the fit test after independent replicates takes the run's seed for --jobs 1 and 3"

name=$(basename "$long_run")
stem=${name%%.*}

in_program_folder usage "$long_run" --jobs 2 "$name"
[[ $(cat "$scratch/usage.status") -eq 2 ]] || fail "--jobs alone: status $(cat "$scratch/usage.status")"
expect_line "$scratch/usage.err" "--jobs needs --independent-replicates"

# start FOLDER ARGS...: the program in the background in a fresh FOLDER,
# under timeout, or with group=1 as the leader of a process group of its
# own (as a terminal's foreground job is); sets job (what to wait for),
# job_program (the program's pid) and workers (its children, once it has
# started them).
start() {
  local folder=$scratch/$1
  shift
  mkdir -p "$folder"
  cp "$long_run" "$folder/"
  if [[ ${group:-0} == 1 ]]; then
    (cd "$folder" && exec setsid "$program" "$@" "$name" </dev/null >"$folder.out" 2>"$folder.err") &
  else
    (cd "$folder" && exec timeout 300 "$program" "$@" "$name" </dev/null >"$folder.out" 2>"$folder.err") &
  fi
  job=$!
  workers=
  local i program_pid
  for ((i = 0; i < 300; i++)); do
    sleep 0.1
    if [[ ${group:-0} == 1 ]]; then
      program_pid=$job
    else
      program_pid=$(pgrep -P "$job" | head -n 1 || true)
    fi
    [[ -n $program_pid ]] || continue
    workers=$(pgrep -P "$program_pid" | tr '\n' ' ' || true)
    [[ -z $workers ]] || break
  done
  [[ -n $workers ]] || fail "$*: no worker processes were started"
  job_program=$program_pid
}

# finish FOLDER: waits for the run; its status in FOLDER.status; no worker
# may outlive it.
finish() {
  local status=0 w
  wait "$job" || status=$?
  echo "$status" >"$scratch/$1.status"
  for w in $workers; do
    kill -0 "$w" 2>/dev/null && fail "$1: worker $w outlived the run"
  done
  return 0
}

# check_stop FOLDER STATUS REASON: the stop's status and line, a tree file,
# and a table counting every replicate that printed lines.
check_stop() {
  local folder=$scratch/$1
  [[ $(cat "$folder.status") -eq $2 ]] || fail "$1: status $(cat "$folder.status") ($2 expected)"
  expect_line "$folder.out" "Search stopped by $3 with "
  [[ -s $folder/${stem}_trees_MorvaKine.nex ]] || fail "$1: no tree file"
  python3 - "$folder.out" <<'PY' || fail "$1: the stopped run's table"
import re, sys
text = open(sys.argv[1]).read()
ran = len(re.findall(r"\nAddSeqRep \d+ of 100000\t", text))
complete = int(re.search(r"with (\d+) of 100000 replicates complete", text).group(1))
table = text[text.index("\n\tIsland\t"):].split("\n\n")[0].splitlines()[2:]
hits = sum(int(row.split()[-1]) for row in table)
assert text.count("Search stopped by") == 1
assert 0 < ran < 100000 and complete <= ran and hits == ran, (ran, complete, hits)
PY
}

# The time limit (an alarm of the run's process alone) and signals sent to
# the run's process alone must reach the workers, or the runs go on.
start limit --seed 3 --reps 100000 --jobs 3 --time-limit 2 --independent-replicates
finish limit
check_stop limit 3 "the time limit"
for stop in "TERM:143:a termination request (SIGTERM)" "INT:130:an interrupt (SIGINT)"; do
  IFS=: read -r sig status reason <<<"$stop"
  start "sig$sig" --seed 3 --reps 100000 --jobs 3 --independent-replicates
  sleep 1
  kill "-$sig" "$job_program"
  finish "sig$sig"
  check_stop "sig$sig" "$status" "$reason"
done
# Ctrl-C at a terminal goes to the whole process group, workers too: each
# takes it as the one stop, and the run is not ended as by a second Ctrl-C.
group=1 start group --seed 3 --reps 100000 --jobs 3 --independent-replicates
sleep 1
kill -INT -- "-$job_program"
finish group
check_stop group 130 "an interrupt (SIGINT)"
grep -q "Second interrupt" "$scratch/group.out" && fail "one Ctrl-C to the group ended the run at once"
echo "time limit, SIGTERM and SIGINT stop the workers"

# A worker killed a second into its first replicate (replicate 1 or 2).
in_program_folder whole "$long_run" --seed 5 --reps 4 --jobs 2 --independent-replicates "$name"
start killed --seed 5 --reps 4 --jobs 2 --independent-replicates
sleep 1
victim=${workers%% *}
kill -KILL "$victim"
finish killed
[[ $(cat "$scratch/killed.status") -eq 1 ]] || fail "a killed worker: status $(cat "$scratch/killed.status") (1 expected)"
[[ -s $scratch/killed/${stem}_trees_MorvaKine.nex ]] || fail "the run with a killed worker wrote no tree file"
python3 - "$scratch/killed.out" "$scratch/whole.out" <<'PY' || fail "the run with a killed worker"
import re, sys
killed, whole = open(sys.argv[1]).read(), open(sys.argv[2]).read()
m = re.search(r"\*\*\*\tA worker process was lost: 1 of 4 replicates were not gathered \((\d)\); "
              r"the results are those of the other replicates\n", killed)
assert m and m.group(1) in "12", "no line naming replicate 1 or 2"
lost = int(m.group(1))
def replicates(text):
    # Each replicate's lines, from its AddSeqRep line to the next one or
    # to what follows the last.
    parts = re.split(r"(?=\nAddSeqRep )", text)[1:]
    ends = [parts[-1].find(mark) for mark in ("\n\t***\t", "\n\tIsland\t")]
    parts[-1] = parts[-1][:min(e for e in ends if e >= 0)]
    return {int(re.match(r"\nAddSeqRep (\d+) of 4\t", p).group(1)): p for p in parts}
got, all_four = replicates(killed), replicates(whole)
assert sorted(got) == sorted(set(range(1, 5)) - {lost}), sorted(got)
for r, lines in got.items():
    assert lines == all_four[r], "replicate %d differs from the whole run" % r
assert "Beginning Heuristic Search (4 RandSeqAdd reps" in killed
table = killed[killed.index("\n\tIsland\t"):].split("\n\n")[0].splitlines()[2:]
assert sum(int(row.split()[-1]) for row in table) == 3, table
PY
echo "a killed worker loses its replicate alone"
