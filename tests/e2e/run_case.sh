#!/usr/bin/env bash
# Runs one transcript case: run_case.sh <program> <case folder> <folder for failed outputs>
#
# The case's input/ files are copied to a fresh temporary folder, which is
# the run's working directory; stdin.txt is typed at the prompts. The
# transcript (standard output), the exit status and every file the run
# wrote there are compared with expected/stdout.txt, expected/status and
# expected/files/. An args file gives the command-line arguments, one per
# line; standard error, when the run writes any, is compared with
# expected/stderr.txt. The run-time line is compared as a placeholder.
# MORVAKINE_REGENERATE=1 rewrites expected/ from the run instead.
set -euo pipefail

program=$(realpath "$1")
case_dir=$(realpath "$2")
failed_root=$(realpath -m "$3")
name=$(basename "$case_dir")
run_limit=${MORVAKINE_E2E_TIMEOUT:-240}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
work=$tmp/work
actual=$tmp/actual
mkdir -p "$work" "$actual/files"
if [[ -d $case_dir/input ]]; then
  cp -R "$case_dir/input/." "$work/"
fi
stdin_file=$case_dir/stdin.txt
[[ -f $stdin_file ]] || stdin_file=/dev/null
args=()
if [[ -f $case_dir/args ]]; then
  mapfile -t args <"$case_dir/args"
fi

# Run-time figures differ from run to run, and so does the seed a run
# without SEED draws from the clock (in the transcript and the tree file).
clock_seed='s/(seed drawn from the clock is |Seed drawn from the clock: )[0-9]+ \(SEED=[0-9]+;( or --seed [0-9]+)?/\1<seed> (SEED=<seed>;\2/'
normalize() {
  sed -E -e 's/Total Run-time:.*/Total Run-time: <run time>/' -e "$clock_seed" |
    sed -E 's/or --seed [0-9]+ repeats/or --seed <seed> repeats/'
}

status=0
(cd "$work" && timeout "$run_limit" "$program" "${args[@]}" <"$stdin_file" >"$tmp/stdout.raw" \
  2>"$tmp/stderr.raw") || status=$?
if [[ $status -eq 124 ]]; then
  echo "e2e $name: the run did not finish within $run_limit seconds"
fi
normalize <"$tmp/stdout.raw" >"$actual/stdout.txt"
if [[ -s $tmp/stderr.raw ]]; then
  cp "$tmp/stderr.raw" "$actual/stderr.txt"
fi
echo "$status" >"$actual/status"

# Written files: everything in the working folder that is not an input file
# left as it was.
(cd "$work" && find . -type f | sed 's|^\./||' | sort) | while IFS= read -r f; do
  if [[ -f $case_dir/input/$f ]] && cmp -s "$case_dir/input/$f" "$work/$f"; then
    continue
  fi
  mkdir -p "$(dirname "$actual/files/$f")"
  cp "$work/$f" "$actual/files/$f"
  # The record of the run in the written files gives the seed as well.
  if [[ $f == *.nex || $f == *.svg || $f == *.txt ]]; then sed -i -E "$clock_seed" "$actual/files/$f"; fi
done

expected=$case_dir/expected
if [[ ${MORVAKINE_REGENERATE:-0} == 1 ]]; then
  rm -rf "$expected"
  mkdir -p "$expected"
  cp -R "$actual/." "$expected/"
  echo "e2e $name: expected output regenerated; review the diff before committing"
  exit 0
fi

# git keeps no empty folders: a case that writes no file may lack files/.
want=$tmp/expected
mkdir -p "$want/files"
if [[ -d $expected ]]; then
  cp -R "$expected/." "$want/"
fi
if diff -ru "$want" "$actual" >"$tmp/diff.txt"; then
  exit 0
fi
keep=$failed_root/$name
rm -rf "$keep"
mkdir -p "$keep"
cp -R "$actual/." "$keep/"
echo "e2e $name: output differs from $expected (actual output kept in $keep)"
cat "$tmp/diff.txt"
exit 1
