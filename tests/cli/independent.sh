#!/usr/bin/env bash
# --independent-replicates: each replicate is a search of its own from seed
# SEED+r-1, and the run merges their islands.
#  - With one replicate the run is the plain run of one replicate, byte for
#    byte (transcript, tree file, intermediate file).
#  - Replicate r of N prints what the run of that one replicate alone
#    (--reps 1 --seed SEED+r-1) prints for it, renumbered "r of N": nothing
#    carries over from the replicates before it.
#  - The merged island table counts every replicate once.
#  - The time limit ends the run with status 3 after the replicate under way
#    (one process: --jobs 1; tests/cli/jobs.sh stops workers); the table
#    counts the replicates that printed lines.
# Usage: independent.sh PROGRAM NEXUS_FILE SEED REPS...
source "$(dirname "$0")/lib.sh"
program=$(realpath "$1")
input=$2
seed=$3
reps=$4
name=$(basename "$input")
stem=${name%%.*}

run() { # run FOLDER ARGS...: the run in a fresh folder, its transcript in FOLDER.txt
  local folder=$scratch/$1
  shift
  mkdir -p "$folder"
  cp "$input" "$folder/$name"
  (cd "$folder" && "$program" "$@" "$name" </dev/null >"$folder.txt") ||
    fail "$name $*: status $?"
  without_run_time "$folder.txt" >"$folder.cmp"
}

run plain1 --seed "$seed" --reps 1
run independent1 --seed "$seed" --reps 1 --independent-replicates
cmp "$scratch/plain1.cmp" "$scratch/independent1.cmp" ||
  fail "one independent replicate prints other lines than the plain run"
# The tree file's record names the option among the settings; nothing
# else may differ.
for f in trees_MorvaKine.nex trees_temp.nex; do
  cmp "$scratch/plain1/${stem}_$f" \
    <(sed -E 's/^( settings: .*); --independent-replicates$/\1/' "$scratch/independent1/${stem}_$f") ||
    fail "one independent replicate writes another ${stem}_$f"
done

run all --seed "$seed" --reps "$reps" --independent-replicates
for ((r = 1; r <= reps; r++)); do
  run "alone$r" --seed $((seed + r - 1)) --reps 1 --independent-replicates
done
python3 - "$scratch" "$reps" <<'PY' || fail "$name: the replicates of the run differ from the replicates alone"
import re, sys
folder, reps = sys.argv[1], int(sys.argv[2])
def replicate_lines(text):
    # From the AddSeqRep line to the island table (or the next replicate).
    parts = re.split(r"(?=\nAddSeqRep )", text)
    body = parts[1:]
    body[-1] = body[-1][:body[-1].index("\n\tIsland\t")]
    return body
whole = open(folder + "/all.txt").read()
together = replicate_lines(whole)
assert len(together) == reps, len(together)
for r in range(1, reps + 1):
    alone = replicate_lines(open("%s/alone%d.txt" % (folder, r)).read())
    assert len(alone) == 1
    expected = alone[0].replace("\nAddSeqRep 1 of 1\t", "\nAddSeqRep %d of %d\t" % (r, reps), 1)
    if together[r - 1] != expected:
        sys.exit("replicate %d:\n%s\nalone:\n%s" % (r, together[r - 1], expected))
table = whole[whole.index("\n\tIsland\t"):].split("\n\n")[0].splitlines()[2:]
hits = sum(int(row.split()[-1]) for row in table)
assert hits == reps, (hits, table)
PY
mkdir -p "$scratch/stopped"
cp "$input" "$scratch/stopped/$name"
status=0
(cd "$scratch/stopped" && "$program" --seed "$seed" --reps 100000 --time-limit 1 \
  --independent-replicates --jobs 1 "$name" </dev/null >"$scratch/stopped.txt") || status=$?
[[ $status -eq 3 ]] || fail "the time limit gave status $status"
expect_line "$scratch/stopped.txt" "Search stopped by the time limit with "
[[ -s $scratch/stopped/${stem}_trees_MorvaKine.nex ]] || fail "the stopped run wrote no tree file"
python3 - "$scratch/stopped.txt" <<'PY' || fail "$name: the stopped run's table"
import re, sys
text = open(sys.argv[1]).read()
ran = len(re.findall(r"\nAddSeqRep \d+ of 100000\t", text))
complete = int(re.search(r"with (\d+) of 100000 replicates complete", text).group(1))
table = text[text.index("\n\tIsland\t"):].split("\n\n")[0].splitlines()[2:]
hits = sum(int(row.split()[-1]) for row in table)
assert 0 < ran < 100000 and complete in (ran - 1, ran) and hits == ran, (ran, complete, hits)
PY
echo "independent replicates: $reps of $name"
