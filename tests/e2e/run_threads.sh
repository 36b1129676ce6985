#!/usr/bin/env bash
# Runs one stratigraphic search with --threads 1, 2 and 8, each in a fresh
# folder, and requires the very same run from each: exit status, transcript
# (the run-time line left out) and every file written, byte for byte.
#   run_threads.sh <program> <NEXUS file> <folder for failed outputs> [option...]
# The file is searched as given plus a MORVAKINE block with a fixed seed,
# one replicate and the heuristic ancestor search (many draws per rooting);
# the options after the third argument are given to every run.
set -euo pipefail

program=$(realpath "$1")
input=$(realpath "$2")
failed_root=$(realpath -m "$3")
extra=("${@:4}")

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

for n in 1 2 8; do
  dir="$tmp/threads$n"
  mkdir -p "$dir"
  {
    cat "$input"
    printf '\nBEGIN MORVAKINE;\n\tSEARCHREPS=1;\n\tSEED=7;\n\tANCTYPE=HEURISTIC;\n\tANCREPS=3;\nEND;\n'
  } >"$dir/input.nex"
  status=0
  (cd "$dir" && timeout 240 "$program" "${extra[@]}" --threads "$n" input.nex >stdout.txt 2>stderr.txt) || status=$?
  echo "$status" >"$dir/status"
  sed -i '/Total Run-time/d' "$dir/stdout.txt"
done

fail() {
  echo "threads: $1"
  mkdir -p "$failed_root"
  rm -rf "${failed_root:?}/threads"
  cp -R "$tmp" "$failed_root/threads"
  exit 1
}
[[ $(cat "$tmp/threads1/status") == 0 ]] || fail "the --threads 1 run ended with status $(cat "$tmp/threads1/status")"
ls "$tmp/threads1"/*_trees_MorvaKine.nex >/dev/null 2>&1 || fail "the --threads 1 run wrote no tree file"
for n in 2 8; do
  diff -r "$tmp/threads1" "$tmp/threads$n" || fail "--threads $n differs from --threads 1"
done
# A stop request (here the time limit, long before the replicates are done)
# ends the second thread with the search: the run ends with the time
# limit's status instead of hanging.
mkdir -p "$tmp/stopped"
cp "$tmp/threads1/input.nex" "$tmp/stopped/input.nex"
status=0
(cd "$tmp/stopped" && timeout 60 "$program" "${extra[@]}" --threads 2 --reps 100000 --time-limit 1 input.nex \
  >stdout.txt 2>stderr.txt) || status=$?
[[ $status == 3 ]] || fail "the stopped --threads 2 run ended with status $status (3 expected)"
grep -q 'Search stopped' "$tmp/stopped/stdout.txt" || fail "the stopped run did not report the stop"
echo "threads: --threads 1, 2 and 8 give the same run ($(ls "$tmp/threads1" | wc -l) files)"
