#!/usr/bin/env bash
# --bootstrap and --jackknife: clade support from pseudo-replicates.
#  - on six taxa where every character joins Alpha and Beta and none tells
#    Gamma, Delta, Epsilon and the root taxon apart, every pseudo-replicate
#    keeps (Alpha,Beta) and finds the 15 equally good trees, 3 of which hold
#    (Gamma,Delta): 100 and 20 percent, for the bootstrap and the jackknife
#    (each pseudo-replicate's 15 trees share its one count);
#  - on the example (a stratigraphic character): --jobs 1, 3 and the
#    machine's cores write the same support file, consensus file, tree file
#    and transcript; the run's own search is that of a run without the
#    option (same tree file and intermediate tree file, the transcript only
#    gains the support's lines), whose consensus file gains the labelled
#    trees; BOOTSTRAP=N; in the MORVAKINE block is --bootstrap N; nothing
#    goes to standard error when it is no terminal; the time limit stops the
#    pseudo-replicates with its status.
# Usage: support.sh PROGRAM EXAMPLE.nex
source "$(dirname "$0")/lib.sh"
program=$(realpath "$1")
example=$(realpath "$2")

tied=$scratch/tied.nex
cat >"$tied" <<'NEXUS'
#NEXUS
BEGIN TAXA;
	DIMENSIONS NTAX=6;
	TAXLABELS Omega Alpha Beta Gamma Delta Epsilon;
END;
BEGIN CHARACTERS;
	DIMENSIONS NCHAR=6;
	FORMAT SYMBOLS="01" MISSING=?;
	MATRIX
Omega   000000
Alpha   111111
Beta    111111
Gamma   000000
Delta   000000
Epsilon 000000
;
END;
BEGIN MORVAKINE;
	MAXTREES=200;
	SEARCHREPS=3;
	SEED=3;
END;
NEXUS

# frequency FILE TAXA: the percentage the support file gives the clade.
frequency() {
  awk -F'\t' -v taxa="$2" '$3 == taxa && $2 ~ /^[0-9.]+$/ { print $2; exit }' "$1"
}

for option in bootstrap jackknife; do
  in_folder "tied-$option" "$tied" "$program" --$option 12 tied.nex
  [[ $(cat "$scratch/tied-$option.status") -eq 0 ]] || fail "tied --$option: status $(cat "$scratch/tied-$option.status")"
  file=$scratch/tied-$option/tied_support_MorvaKine.nex
  [[ $(frequency "$file" "2 3") == 100.0 ]] || fail "tied --$option: (Alpha,Beta) at $(frequency "$file" "2 3")"
  [[ $(frequency "$file" "4 5") == 20.0 ]] || fail "tied --$option: (Gamma,Delta) at $(frequency "$file" "4 5")"
  expect_line "$scratch/tied-$option.out" "12 of 12 pseudo-replicates searched to their end"
done
echo "tied: (Alpha,Beta) 100 and (Gamma,Delta) 20 percent for the bootstrap and the jackknife"

name=$(basename "$example")
stem=${name%%.*}
args=(--seed 5 --consensus)
in_folder plain "$example" "$program" "${args[@]}" "$name"
for variant in "j1:--jobs 1" "j3:--jobs 3" "cores:"; do
  label=${variant%%:*}
  read -r -a extra <<<"${variant#*:}"
  in_folder "$label" "$example" "$program" "${args[@]}" --bootstrap 12 "${extra[@]}" "$name"
  [[ $(cat "$scratch/$label.status") -eq 0 ]] || fail "${extra[*]}: status $(cat "$scratch/$label.status")"
  [[ ! -s $scratch/$label.err ]] || fail "${extra[*]}: standard error holds $(cat "$scratch/$label.err")"
  without_run_time "$scratch/$label.out" >"$scratch/$label.cmp"
done
for label in j3 cores; do
  diff "$scratch/j1.cmp" "$scratch/$label.cmp" >&2 || fail "$label: other lines than --jobs 1"
  for f in support_MorvaKine.nex consensus_MorvaKine.nex trees_MorvaKine.nex; do
    cmp "$scratch/j1/${stem}_$f" "$scratch/$label/${stem}_$f" || fail "$label: another ${stem}_$f"
  done
done
# The trees are those of the run without the option; the run record at the
# head of the tree file names the support among the settings.
without_record() { sed '/^\[MorvaKine /,/\]$/d' "$1"; }
for f in trees_MorvaKine.nex trees_temp.nex; do
  cmp <(without_record "$scratch/plain/${stem}_$f") <(without_record "$scratch/j1/${stem}_$f") ||
    fail "the support changed ${stem}_$f"
done
# The run's own lines are those of the run without the option.
diff <(without_run_time "$scratch/plain.out") "$scratch/j1.cmp" | grep '^<' >&2 &&
  fail "the support changed lines of the run"
grep -q "_bootstrap" "$scratch/plain/${stem}_consensus_MorvaKine.nex" &&
  fail "the consensus of a run without support holds support trees"
expect_line "$scratch/j1/${stem}_consensus_MorvaKine.nex" "TREE	strict_bootstrap = "
expect_line "$scratch/j1/${stem}_consensus_MorvaKine.nex" "TREE	majority_bootstrap = "
echo "$name: the same files for --jobs 1, 3 and the cores; the run's own search unchanged"

sed 's/SEED=7;/SEED=7;\n\tBOOTSTRAP=12;/' "$example" >"$scratch/block.nex"
grep -q "BOOTSTRAP=12;" "$scratch/block.nex" || fail "the example has no SEED=7; to put BOOTSTRAP beside"
in_folder block "$scratch/block.nex" "$program" "${args[@]}" block.nex
expect_line "$scratch/block.out" "Bootstrap support from 12 pseudo-replicates requested"
# The files differ in their run record (the settings, the data file) and the
# data file named in the first lines of their comment.
after_record() { awk 'done { if (++n > 3) print; next } /\]$/ { done = 1 }' "$1"; }
cmp <(after_record "$scratch/j1/${stem}_support_MorvaKine.nex") <(after_record "$scratch/block/block_support_MorvaKine.nex") ||
  fail "BOOTSTRAP=12; gave another support than --bootstrap 12"
echo "BOOTSTRAP=12; in the block: the support of --bootstrap 12"

# The time limit counts from the start of the search: it stops the
# pseudo-replicates (or, on a slow machine, the search itself), the run keeps
# what was finished and ends with the time limit's status.
in_folder limit "$example" "$program" --seed 5 --time-limit 1 --bootstrap 100000 --jobs 2 "$name"
[[ $(cat "$scratch/limit.status") -eq 3 ]] || fail "--time-limit 1: status $(cat "$scratch/limit.status")"
grep -qE "pseudo-replicates were stopped by the time limit|The search was stopped" "$scratch/limit.out" ||
  fail "--time-limit 1: no line says the pseudo-replicates were stopped"
! grep -q "100000 of 100000" "$scratch/limit.out" || fail "--time-limit 1: every pseudo-replicate ran"
echo "--time-limit during the pseudo-replicates: stopped, status 3"
