#!/usr/bin/env bash
# --decay on worker processes: the transcript (the decay lines included)
# and the tree file are the same whether the decay searches run one after
# the other in the program (--jobs 1) or on three workers at once.
# Usage: decay_jobs.sh PROGRAM NEXUS_FILE
source "$(dirname "$0")/lib.sh"
program=$(realpath "$1")
input=$(realpath "$2")
name=$(basename "$input")
stem=${name%%.*}
for jobs in 1 3; do
  mkdir -p "$scratch/jobs$jobs"
  cp "$input" "$scratch/jobs$jobs/"
  (cd "$scratch/jobs$jobs" && "$program" --decay --reps 2 --jobs "$jobs" "$name" </dev/null \
    >out.txt 2>err.txt) || fail "--decay --jobs $jobs ended with status $?"
  without_run_time "$scratch/jobs$jobs/out.txt" >"$scratch/jobs$jobs.txt"
done
expect_line "$scratch/jobs3.txt" "Decay (Bremer) support of the"
cmp -s "$scratch/jobs1.txt" "$scratch/jobs3.txt" ||
  fail "the transcripts differ: $(diff "$scratch/jobs1.txt" "$scratch/jobs3.txt" | head -5)"
cmp -s "$scratch/jobs1/${stem}_trees_MorvaKine.nex" "$scratch/jobs3/${stem}_trees_MorvaKine.nex" ||
  fail "the tree files differ"
