#!/usr/bin/env bash
# Two runs with file arguments in one folder at the same time do not mix
# their files: each writes exactly what it writes when it runs alone.
# Usage: two_runs.sh PROGRAM NEXUS_FILE (a search of some seconds)
source "$(dirname "$0")/lib.sh"
program=$(realpath "$1")
input=$2

# run FOLDER STEM SEED: one run of a copy of the input named STEM.nex.
run() {
  (cd "$1" && exec "$program" --seed "$3" --reps 1 "$2.nex" </dev/null >"$2.out")
}

mkdir -p "$scratch/together" "$scratch/alone_a" "$scratch/alone_b"
for dir in together alone_a; do cp "$input" "$scratch/$dir/a.nex"; done
for dir in together alone_b; do cp "$input" "$scratch/$dir/b.nex"; done

run "$scratch/together" a 1 &
pid_a=$!
run "$scratch/together" b 2 &
pid_b=$!
run "$scratch/alone_a" a 1 &
pid_c=$!
run "$scratch/alone_b" b 2 &
pid_d=$!
wait "$pid_a" || fail "run a in the shared folder failed"
wait "$pid_b" || fail "run b in the shared folder failed"
wait "$pid_c" || fail "run a alone failed"
wait "$pid_d" || fail "run b alone failed"

for stem in a b; do
  alone=$scratch/alone_$stem
  for file in ${stem}_trees_MorvaKine.nex ${stem}_trees_temp.nex; do
    cmp "$alone/$file" "$scratch/together/$file" || fail "$file differs from the run alone"
  done
  diff <(without_run_time "$alone/$stem.out") <(without_run_time "$scratch/together/$stem.out") ||
    fail "the transcript of $stem differs from the run alone"
done
[[ ! -e $scratch/together/trees_temp.nex ]] || fail "a run wrote trees_temp.nex"
listing=$(cd "$scratch/together" && ls | sort | tr '\n' ' ')
[[ $listing == "a.nex a.out a_trees_MorvaKine.nex a_trees_temp.nex b.nex b.out b_trees_MorvaKine.nex b_trees_temp.nex " ]] ||
  fail "unexpected files in the shared folder: $listing"
echo "two runs in one folder keep their own files"
