#!/usr/bin/env bash
# check_simulate.sh <morvakine-simulate> <morvakine>
#
# The generator run twice with one seed writes the same file, and files
# made with several parameter sets are read by the program (answer n at the
# confirmation) with every block echoed and no warning. The only "***" line
# allowed is the note about polymorphic taxa, and only when polymorphic
# cells were asked for.
set -euo pipefail

simulate=$1
program=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

"$simulate" --seed 17 --taxa 40 --chars 80 --polymorphic 0.05 --true-tree -o "$tmp/a.nex"
"$simulate" --seed 17 --taxa 40 --chars 80 --polymorphic 0.05 --true-tree -o "$tmp/b.nex"
"$simulate" --seed 17 --taxa 40 --chars 80 --polymorphic 0.05 --true-tree >"$tmp/c.nex"
cmp -s "$tmp/a.nex" "$tmp/b.nex" || fail "same seed, different files"
cmp -s "$tmp/a.nex" "$tmp/c.nex" || fail "standard output differs from the -o file"
"$simulate" --seed 18 --taxa 40 --chars 80 --polymorphic 0.05 --true-tree -o "$tmp/d.nex"
cmp -s "$tmp/a.nex" "$tmp/d.nex" && fail "different seeds, same file"

# Parameter sets: taxa, characters, then further options.
cases=(
  "10 20 --true-tree --morvakine MAXTREES=100;SEARCHREPS=5;"
  "40 80 --missing 0.2 --uncertain 0.1 --ancestors 0.3 --true-tree"
  "200 400 --polymorphic 0.02 --uncertain 0.02 --intervals 34 --true-tree"
  "25 30 --no-strat --ordered 0.5 --polymorphic 0.05"
  "30 10 --intervals 1 --ancestors 0.5 --ordered 1 --true-tree"
  "500 2000 --intervals 34 --missing 0.1 --ancestors 0.2 --true-tree"
)
for i in "${!cases[@]}"; do
  read -r -a words <<<"${cases[$i]}"
  taxa=${words[0]}
  chars=${words[1]}
  extra=("${words[@]:2}")
  file=sim$i.nex
  "$simulate" --seed "$((i + 1))" --taxa "$taxa" --chars "$chars" "${extra[@]}" -o "$tmp/$file"
  status=0
  (cd "$tmp" && printf '%s\nn\n' "$file" | "$program" >"$tmp/out$i.txt") || status=$?
  out=$tmp/out$i.txt
  label="case $i (${cases[$i]})"
  [[ $status -eq 0 ]] || fail "$label: exit status $status"
  nchar=$chars
  [[ " ${extra[*]} " == *" --no-strat "* ]] || nchar=$((chars + 1))
  grep -qxF "$(printf '\t\t%s taxa' "$taxa")" "$out" || fail "$label: taxa count not echoed"
  grep -qxF "$(printf '\t\t%s total characters' "$nchar")" "$out" ||
    fail "$label: character count not echoed"
  grep -qxF "$(printf '\tAssumptions Block Read.')" "$out" || fail "$label: no type set read"
  if [[ " ${extra[*]} " == *" --true-tree "* ]]; then
    grep -qxF "$(printf '\t\t1 trees read from file.')" "$out" || fail "$label: true tree not read"
  fi
  if [[ " ${extra[*]} " == *" --morvakine "* ]]; then
    grep -qxF "$(printf '\tMORVAKINE Block Read.')" "$out" || fail "$label: settings not read"
  fi
  grep -qxF "$(printf '\tReading of NEXUS file complete...')" "$out" ||
    fail "$label: the scan did not reach the end of the file"
  warnings=$(grep -F '***' "$out" | grep -vF 'NOTE:  Your matrix includes at least one polymorphic taxon.' || true)
  [[ -z $warnings ]] || fail "$label: warnings: $warnings"
  if grep -qF 'polymorphic taxon' "$out" && [[ " ${extra[*]} " != *" --polymorphic "* ]]; then
    fail "$label: polymorphism note without polymorphic cells"
  fi
done

if [[ $failures -ne 0 ]]; then
  echo "$failures check(s) failed; last transcript:"
  cat "$tmp/out$((${#cases[@]} - 1)).txt" | head -40
  exit 1
fi
echo "all generator checks passed"
