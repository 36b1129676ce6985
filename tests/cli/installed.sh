#!/usr/bin/env bash
# The installed program, put in a fresh prefix by cmake --install, through
# each option of its command line; the manual page is installed with it and
# documents each option and exit status.
# Usage: installed.sh BUILD_DIR EXAMPLE_NEX LONG_NEX
source "$(dirname "$0")/lib.sh"
build=$(realpath "$1")
example=$(realpath "$2")
long=$(realpath "$3")
prefix=$scratch/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
program=$prefix/bin/morvakine
[[ -x $program ]] || fail "no installed program"
man=$(find "$prefix" -name morvakine.1 | head -n 1)
[[ -n $man ]] || fail "no installed manual page"

options=(--seed --reps --max-trees --outgroup --anc-type --time-limit --out --quiet --help
  --version)
"$program" --help >"$scratch/help.txt" || fail "--help did not exit 0"
for option in "${options[@]}"; do
  expect_line "$scratch/help.txt" "  $option"
  grep -qF -- "\\-\\-${option#--}" "$man" || fail "the manual page lacks $option"
done
for status in 0 1 2 3 130 143; do
  grep -qx "\.B $status" "$man" || fail "the manual page lacks exit status $status"
done
"$program" --version >"$scratch/version.txt" || fail "--version did not exit 0"
expect_line "$scratch/version.txt" "MorvaKine 0.3.5a"

# Usage faults: one line on standard error, nothing on standard output,
# status 2.
for args in "--no-such-option x.nex" "--seed" "--out no/such/folder/x $example" \
  "no_such_file.nex"; do
  status=0
  # shellcheck disable=SC2086
  "$program" $args >"$scratch/usage.out" 2>"$scratch/usage.err" || status=$?
  [[ $status -eq 2 && ! -s $scratch/usage.out && $(wc -l <"$scratch/usage.err") -eq 1 ]] ||
    fail "'$args' does not give one line on standard error and status 2"
done

# The settings: each is echoed and takes effect.
work=$scratch/work
mkdir -p "$work/results"
cp "$example" "$work/example.nex"
(cd "$work" && "$program" --seed 5 --reps 2 --max-trees 50 --outgroup Anomaloides \
  --anc-type exhaustive example.nex </dev/null >settings.txt) || fail "the settings run failed"
for line in "Random number seed set to 5" "Branch Swapping Reps set to 2" \
  "Maximum Number of Trees set to 50" "			Anomaloides" \
  "Ancestral Search Type set to exhaustive" "(2 RandSeqAdd reps, Exhaustive AncSearch)" \
  "Outgroup is:	Anomaloides" "	example_trees_MorvaKine.nex"; do
  expect_line "$work/settings.txt" "$line"
done
[[ -f $work/example_trees_MorvaKine.nex && -f $work/example_trees_temp.nex ]] ||
  fail "the result files are not beside the input"

# --out into a folder, --quiet.
(cd "$work" && "$program" --quiet --out results/ example.nex </dev/null >quiet.txt) ||
  fail "the quiet run failed"
[[ -f $work/results/example_trees_MorvaKine.nex && -f $work/results/example_trees_temp.nex ]] ||
  fail "--out did not put the files in the folder"
grep -q "MorvaKine v0.3.5a\|Reading TAXA" "$work/quiet.txt" && fail "--quiet printed the echo"
expect_line "$work/quiet.txt" "AddSeqRep 1 of 5"
expect_line "$work/quiet.txt" "	results/example_trees_MorvaKine.nex"

# --time-limit.
cp "$long" "$work/long.nex"
status=0
(cd "$work" && "$program" --time-limit 1 --reps 1000 long.nex </dev/null >limit.txt) || status=$?
[[ $status -eq 3 ]] || fail "--time-limit gave status $status, not 3"
expect_line "$work/limit.txt" "Search stopped by the time limit"
echo "the installed program takes every option"
