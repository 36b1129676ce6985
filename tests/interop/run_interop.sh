#!/usr/bin/env bash
# Runs the program on each given example file in a scratch directory and
# reads the tree files it writes with DendroPy and Biopython.
# Usage: run_interop.sh MORVAKINE CHECKER EXAMPLE.nex... [-- EXTRA_TREEFILE...]
# An example given as FILE=NAME is run under the name NAME (a name with
# blanks, quotes or brackets, which the tree file's record holds).
set -euo pipefail
morvakine=$1
checker=$2
shift 2
python=/usr/bin/python3
[ -x "$python" ] || { echo "skipping: no /usr/bin/python3"; exit 77; }
"$python" -c "import dendropy, Bio" 2>/dev/null || {
  echo "skipping: python3-dendropy and python3-biopython are not installed"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
treefiles=()
extra=0
for arg in "$@"; do
  if [ "$arg" = "--" ]; then extra=1; continue; fi
  if [ $extra = 1 ]; then treefiles+=("$arg"); continue; fi
  name=$(basename "$arg")
  source_file=$arg
  if [[ $arg == *=* ]]; then source_file=${arg%%=*}; name=${arg#*=}; fi
  cp "$source_file" "$work/$name"
  (cd "$work" && printf '%s\ny\n' "$name" | "$morvakine" > "${name%%.*}.log") || {
    echo "FAIL: $name: the run ended with status $?"; exit 1; }
  treefiles+=("$work/${name%%.*}_trees_MorvaKine.nex")
done
"$python" "$checker" "${treefiles[@]}"
