#!/usr/bin/env bash
# Every developer switch that turns a fast path off (or checks it) must give
# the very same run as the default: exit status, transcript (the run-time
# line left out), standard error and every file written, byte for byte.
#   run_switches.sh <program> <morvakine-simulate> <examples folder> <folder for failed outputs>
# Inputs: the bundled example, a generated stratigraphic set (every taxon
# dated: the rootings-at-once path), the same with polymorphic cells, one
# with uncertain cells searched with the exhaustive ancestor search, and a
# generated set without strata (the packed kernel and the regraft screen),
# and the graptolites of grapt020 under the ratchet and TBR (weights that
# change within a replicate).
set -euo pipefail

program=$(realpath "$1")
simulate=$(realpath "$2")
examples=$(realpath "$3")
failed_root=$(realpath -m "$4")

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

mkdir -p "$tmp/inputs"
cp "$examples/example.nex" "$tmp/inputs/example.nex"
"$simulate" --seed 41 --taxa 12 --chars 30 --morvakine "SEED=2; SEARCHREPS=2;" \
  -o "$tmp/inputs/strat.nex"
"$simulate" --seed 42 --taxa 10 --chars 30 --polymorphic 0.05 --ordered 0.3 \
  --morvakine "SEED=3; SEARCHREPS=2; ANCREPS=2;" -o "$tmp/inputs/strat_poly.nex"
"$simulate" --seed 44 --taxa 11 --chars 25 --uncertain 0.05 --ordered 0.3 \
  --morvakine "SEED=5; SEARCHREPS=2; ANCTYPE=exhaustive;" -o "$tmp/inputs/strat_exh.nex"
"$simulate" --seed 43 --taxa 24 --chars 60 --no-strat --ordered 0.3 \
  --morvakine "SEED=4; SEARCHREPS=4;" -o "$tmp/inputs/nostrat.nex"
cp "$examples/../datasets/graptolites/grapt020.nex" "$tmp/inputs/ratchet.nex"
printf 'BEGIN MORVAKINE;\n\tSEED=3;\n\tSEARCHREPS=2;\n\tRATCHET=3;\n\tSWAP=TBR;\nEND;\n' \
  >>"$tmp/inputs/ratchet.nex"

# One run of <input> with the environment settings that follow.
run() {
  local name=$1 label=$2
  shift 2
  local dir="$tmp/runs/$name/$label"
  mkdir -p "$dir"
  cp "$tmp/inputs/$name.nex" "$dir/"
  local status=0
  (cd "$dir" && printf '%s\ny\n' "$name.nex" |
    env "$@" timeout 240 "$program" >stdout.txt 2>stderr.txt) || status=$?
  echo "$status" >"$dir/status"
  sed -i '/Total Run-time/d' "$dir/stdout.txt"
}

fail() {
  echo "switches: $1"
  mkdir -p "$failed_root"
  rm -rf "${failed_root:?}/switches"
  cp -R "$tmp" "$failed_root/switches"
  exit 1
}

switches=(MORVAKINE_PLAIN=1 MORVAKINE_PLAIN=screen MORVAKINE_PLAIN=edges,known
  MORVAKINE_PLAIN=gains,decide MORVAKINE_PLAIN=leaves MORVAKINE_PLAIN=bound MORVAKINE_PLAIN=marks
  MORVAKINE_PLAIN=strat MORVAKINE_PLAIN=packed MORVAKINE_PLAIN=tipgain MORVAKINE_VERIFY=1
  MORVAKINE_PLAIN_RAND=1
  MORVAKINE_FULL_TIES=1 MORVAKINE_PLAIN_KERNEL=1 MORVAKINE_FULL_REGRAFT=1
  MORVAKINE_PLAIN_REFRESH=1)
for name in example strat strat_poly strat_exh nostrat ratchet; do
  run "$name" default MORVAKINE_UNUSED=0
  [[ $(cat "$tmp/runs/$name/default/status") == 0 ]] ||
    fail "$name: the default run ended with status $(cat "$tmp/runs/$name/default/status")"
  for s in "${switches[@]}"; do
    label=${s//[=,]/_}
    run "$name" "$label" "$s"
    diff -r "$tmp/runs/$name/default" "$tmp/runs/$name/$label" >/dev/null ||
      fail "$name: $s differs from the default run"
  done
done
echo "switches: every switch gives the default run on every input"
