#!/usr/bin/env bash
# Runs a file in an export layout and its plain twin:
#   run_twin.sh <program> <export file> <plain file> <folder for failed outputs>
# Each runs in a fresh folder (file name and y typed at the prompts). Both
# must end with status 0 and give the same transcript from the confirmation
# question on (the search; the run-time line left out) and the same TREE
# lines in their tree files; a quoted label with a blank in it ('Alpha alp')
# counts as its unquoted form with an underscore (Alpha_alp), the same NEXUS
# name, so a twin may write its labels either way. The reading part of the transcripts may differ
# (warnings about the export layout); it is kept with a failure.
set -euo pipefail

program=$(realpath "$1")
export_file=$(realpath "$2")
plain_file=$(realpath "$3")
failed_root=$(realpath -m "$4")
name=$(basename "$export_file" .nex)

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# run <label> <file>: the run's transcript, search part and TREE lines.
run() {
  local label=$1 file=$2 status=0
  mkdir -p "$tmp/$label"
  cp "$file" "$tmp/$label/input.nex"
  (cd "$tmp/$label" && printf 'input.nex\ny\n' | timeout 240 "$program" >stdout.txt) || status=$?
  echo "$status" >"$tmp/$label/status"
  sed -n '/Does this look correct/,$p' "$tmp/$label/stdout.txt" | sed '/Total Run-time/d' |
    sed -E "s/'([^' ]*) ([^' ]*)'/\1_\2/g" >"$tmp/$label/search.txt"
  grep -hE '^(BEGIN )?\s*TREE' "$tmp/$label/input_trees_MorvaKine.nex" >"$tmp/$label/trees.txt" 2>/dev/null || true
}
run export "$export_file"
run plain "$plain_file"

fail() {
  echo "twin $name: $1"
  mkdir -p "$failed_root"
  rm -rf "${failed_root:?}/$name"
  cp -R "$tmp" "$failed_root/$name"
  exit 1
}
for label in export plain; do
  [[ $(cat "$tmp/$label/status") == 0 ]] || fail "the $label run ended with status $(cat "$tmp/$label/status")"
  [[ -s $tmp/$label/trees.txt ]] || fail "the $label run wrote no TREE line"
done
diff -u "$tmp/plain/search.txt" "$tmp/export/search.txt" || fail "the search transcripts differ"
diff -u "$tmp/plain/trees.txt" "$tmp/export/trees.txt" || fail "the TREE lines differ"
echo "twin $name: same search and trees as $(basename "$plain_file") ($(wc -l <"$tmp/plain/trees.txt") TREE lines)"
