#!/usr/bin/env bash
# Stopping a run: SIGINT once the first replicate line is printed, a time
# limit (in a quiet run), and SIGTERM. Each run closes the island reached,
# prints one stop line before the island table, writes a tree file that
# says it was stopped and holds the optimal trees of the table, and ends
# with its own status.
# Usage: interrupt.sh PROGRAM NEXUS_FILE (a data set whose search lasts
# some seconds; the runs ask for 1000 replicates so they are still searching)
source "$(dirname "$0")/lib.sh"
program=$(realpath "$1")
input=$2
name=$(basename "$input")
stem=${name%%.*}

# check_stopped FOLDER STATUS WANTED_STATUS REASON: the stop line, the
# table, the tree file and the trees read back.
check_stopped() {
  local dir=$1 status=$2 wanted=$3 reason=$4
  local out=$dir/out.txt trees=$dir/${stem}_trees_MorvaKine.nex
  [[ $status -eq $wanted ]] || fail "$reason: status $status, not $wanted"
  expect_line "$out" "***	Search stopped by $reason with "
  python3 - "$out" "$trees" "$reason" <<'PY' || fail "$reason: the tree file does not match the run"
import re, sys
out = open(sys.argv[1]).read()
trees = open(sys.argv[2]).read()
reason = sys.argv[3]
stop = out.index("Search stopped by " + reason)
table = out.index("\tIsland\tDebt")
assert stop < table, "stop line after the island table"
assert out.count("Search stopped by") == 1
# The optimal rows of the table give the stored range; the result list
# keeps at most MAXTREES-1 of them.
lasts = [int(m.group(2) or m.group(1))
         for m in re.finditer(r"^ +\d+ +\S+ +\d+\(\d+\) +(\d+)(?:-(\d+))? +\d+$", out[table:], re.M)]
assert lasts, "no optimal island in the table"
limit = int(re.search(r"MAXTREES=(\d+)", open(sys.argv[1].replace("out.txt", "input.nex")).read()).group(1))
expected = min(max(lasts), limit - 1)
# The record after #NEXUS says the search stopped, after as many
# replicates as the stop line says were complete.
complete = re.search(r"Search stopped by .* with (\d+) of 1000 replicates complete", out).group(1)
stopped = "Search stopped early %s with %s of 1000 replicates complete: the best trees found so far." % (
    {"an interrupt (SIGINT)": "by an interrupt",
     "a termination request (SIGTERM)": "by a termination request",
     "the time limit": "at the time limit"}[reason], complete)
assert trees.startswith("#NEXUS\n[MorvaKine "), trees[:200]
assert trees.index("\n " + stopped + "]\n\nBEGIN TREES;\n") < trees.index("BEGIN"), trees[:600]
open(sys.argv[2] + ".stopped", "w").write(stopped)
count = len(re.findall(r"^\tTREE\tTree_\d+ = ", trees, re.M))
assert count == expected, (count, expected)
PY
  # The trees read back through the program's own TREES reader.
  cat "$dir/input.nex" "$trees" >"$dir/readback.nex"
  local count
  count=$(grep -c '^	TREE	Tree_' "$trees")
  (cd "$dir" && "$program" --reps 0 readback.nex >readback.txt) ||
    fail "$reason: the tree file does not read back"
  expect_line "$dir/readback.txt" "		$count trees read from file."
  [[ -f $dir/${stem}_trees_temp.nex && ! -e $dir/trees_temp.nex ]] ||
    fail "$reason: the intermediate file is not ${stem}_trees_temp.nex"
}

run_dir() {
  mkdir -p "$scratch/$1"
  cp "$input" "$scratch/$1/input.nex"
  cp "$input" "$scratch/$1/$name"
  echo "$scratch/$1"
}

# stop_by_signal FOLDER SIGNAL STATUS REASON: a run sent SIGNAL once its
# first replicate line is out.
stop_by_signal() {
  local dir pid status=0
  dir=$(run_dir "$1")
  (cd "$dir" && exec "$program" --reps 1000 "$name" </dev/null >out.txt) &
  pid=$!
  wait_for_text "$dir/out.txt" "AddSeqRep 1 of 1000" "$pid"
  kill "-$2" "$pid"
  wait "$pid" || status=$?
  check_stopped "$dir" "$status" "$3" "$4"
}

stop_by_signal interrupt INT 130 "an interrupt (SIGINT)"
# SIGTERM, as a batch system sends it.
stop_by_signal terminate TERM 143 "a termination request (SIGTERM)"

# The time limit, in a quiet run: before the island table only replicate
# lines and "***" lines are printed.
dir=$(run_dir time_limit)
status=0
(cd "$dir" && "$program" --quiet --time-limit 2s --reps 1000 --table --consensus --svg \
  --svg=consensus "$name" </dev/null >out.txt) || status=$?
check_stopped "$dir" "$status" 3 "the time limit"
# The result files of the stopped run say so as the tree file does: the
# consensus in its record, the pictures in their caption (drawn) and their
# description, the table in the record that goes with it.
stopped=$(cat "$dir/${stem}_trees_MorvaKine.nex.stopped")
for f in consensus_MorvaKine.nex tree1_MorvaKine.svg consensus_MorvaKine.svg run_MorvaKine.txt; do
  grep -qF "$stopped" "$dir/${stem}_$f" || fail "the time limit: ${stem}_$f does not say: $stopped"
done
for f in tree1_MorvaKine.svg consensus_MorvaKine.svg; do
  grep -qF ">$stopped</text>" "$dir/${stem}_$f" || fail "the time limit: no caption in ${stem}_$f"
done
grep -qx "tables: ${stem}_results_MorvaKine.tsv" "$dir/${stem}_run_MorvaKine.txt" ||
  fail "the time limit: the record does not name the table"
python3 - "$dir/out.txt" <<'PY' || fail "the quiet run printed progress lines"
import sys
out = open(sys.argv[1]).read()
head = out[:out.index("\tIsland\tDebt")]
for line in head.splitlines():
    assert line.startswith("AddSeqRep ") or "***" in line, repr(line)
PY
echo "stopped runs keep their trees"
