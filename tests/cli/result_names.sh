#!/usr/bin/env bash
# The names a run writes and what it leaves in the folder: no result file
# may be the input, the pictures in a folder are those of one result, a
# long stem still gets its files, temporaries of killed runs are cleared,
# the closing line follows the last file; and the small faults of the
# command line and of standard output.
# Usage: result_names.sh PROGRAM NEXUS_FILE (a search of a second, 24 trees)
source "$(dirname "$0")/lib.sh"
program=$(realpath "$1")
input=$(realpath "$2")
cd "$scratch"

# run ARGS...: a run whose transcript goes to out.txt; its status in $status.
run() {
  set +e
  "$program" "$@" </dev/null >out.txt 2>err.txt
  status=$?
  set -e
}

# A process number that no process has: a child that has ended.
bash -c 'exit 0' &
dead=$!
wait "$dead"

# 1. No result file can be the input, under another name (a hard link, a
# path through another folder): the run refuses it before writing, and the
# input stays as it was. Each row: options, then the result file's name.
mkdir -p sub
cases=(
  "--table|p_results_MorvaKine.tsv"
  "--consensus|p_consensus_MorvaKine.nex"
  "--svg=consensus|p_consensus_MorvaKine.svg"
  "--svg|p_tree1_MorvaKine.svg"
  "--svg=all|p_tree7_MorvaKine.svg"
)
for row in "${cases[@]}"; do
  option=${row%%|*}
  result=${row#*|}
  cp "$input" data.nex
  ln data.nex "$result"
  for typed in data.nex sub/../data.nex; do
    run --out p "$option" "$typed"
    [[ $status -eq 1 ]] || fail "$option, input $typed is $result: exit status $status"
    expect_line out.txt "***	The input file '$typed' is the file '"
    cmp -s "$input" data.nex || fail "$option: the input $typed was changed"
  done
  rm -f data.nex "$result" p_*
done
# The interactive run whose MORVAKINE block asks for the table.
awk '/BEGIN MORVAKINE;/ { print; print "\tTABLE;"; next } 1' "$input" >t.nex
ln t.nex t_results_MorvaKine.tsv
cp t.nex t.before
set +e
printf 't.nex\ny\n' | "$program" >out.txt
status=$?
set -e
[[ $status -eq 1 ]] || fail "TABLE in the block, input is the table: exit status $status"
expect_line out.txt "***	The input file 't.nex' is the file 't_results_MorvaKine.tsv'"
cmp -s t.before t.nex || fail "TABLE in the block: the input was changed"
rm -f t.nex t.before t_*

# 5, 6. A folder holding the pictures of an earlier result of 24 trees: a
# run of 2 trees leaves only its own numbered pictures (and files of other
# names alone), and says it is safe to shut down after its last file.
cp "$input" e.nex
for k in $(seq 1 24); do echo "old" >"e_tree${k}_MorvaKine.svg"; done
echo "keep" >e_tree05_MorvaKine.svg
echo "keep" >e_treeX_MorvaKine.svg
echo "keep" >other_tree9_MorvaKine.svg
run --max-trees 3 --svg=all e.nex
[[ $status -eq 0 ]] || fail "pictures: exit status $status"
pictures=$(ls e_tree*_MorvaKine.svg | sort | tr '\n' ' ')
[[ $pictures == "e_tree05_MorvaKine.svg e_tree1_MorvaKine.svg e_tree2_MorvaKine.svg e_treeX_MorvaKine.svg " ]] ||
  fail "pictures left in the folder: $pictures"
[[ -e other_tree9_MorvaKine.svg ]] || fail "a picture of another stem was removed"
last_file=$(grep -n "Picture of tree 2 written" out.txt | cut -d: -f1)
safe=$(grep -n "It is now safe to shut down your computer" out.txt | cut -d: -f1)
[[ -n $last_file && -n $safe && $safe -gt $last_file ]] ||
  fail "the closing line is not after the last picture"
# A picture that cannot be written: no closing line, status 1.
rm -f e_tree2_MorvaKine.svg
mkdir e_tree2_MorvaKine.svg
run --max-trees 3 --svg=all e.nex
[[ $status -eq 1 ]] || fail "a picture not written: exit status $status"
expect_line out.txt "***	Could not write"
! grep -q "It is now safe" out.txt || fail "closing line printed although a picture failed"
rmdir e_tree2_MorvaKine.svg

# 10. A tree file that cannot be written after the tree limit was reached:
# no note that the tree file holds the first trees.
rm -f e_trees_MorvaKine.nex
mkdir e_trees_MorvaKine.nex
run --max-trees 3 e.nex
[[ $status -eq 1 ]] || fail "tree file not written: exit status $status"
! grep -q "the tree file holds the first" out.txt || fail "tree-limit note after a failed tree file"
rmdir e_trees_MorvaKine.nex
rm -f e_*

# 7. A stem of 230 characters: its tree file name is legal, and so are the
# temporary names (the tree file is written). Temporaries of killed runs of
# the stem are removed at the start; those of a running process, and of
# another stem, stay.
long=$(printf 'L%.0s' $(seq 1 230))
cp "$input" "$long.nex"
# temporary NAME PID K: the temporary's name, NAME cut to leave room for
# .PID-K.part within 255 bytes.
temporary() {
  local suffix=".$2-$3.part"
  local keep=$((255 - ${#suffix}))
  echo "${1:0:keep}$suffix"
}
stale_tree=$(temporary "${long}_trees_MorvaKine.nex" "$dead" 0)
stale_temp=$(temporary "${long}_trees_temp.nex" "$dead" 3)
running=$(temporary "${long}_trees_MorvaKine.nex" $$ 0)
touch "$stale_tree" "$stale_temp" "$running" "other_trees_MorvaKine.nex.$dead-0.part"
run --reps 1 "$long.nex"
[[ $status -eq 0 ]] || fail "long stem: exit status $status"
[[ -s ${long}_trees_MorvaKine.nex ]] || fail "long stem: no tree file"
[[ ! -e $stale_tree && ! -e $stale_temp ]] || fail "stale temporaries of the stem were left"
[[ -e $running && -e other_trees_MorvaKine.nex.$dead-0.part ]] ||
  fail "a temporary of a running process or of another stem was removed"
rm -f "$long"* other_*

# 10. The command line: a value out of range is echoed as taken; a time
# limit shorter than the reading stops the search (status 3), not none.
cp "$input" c.nex
run --max-trees 500000001 --reps 1 c.nex
expect_line out.txt "MAXTREES above 500000000 is taken as 500000000"
expect_line out.txt "Maximum Number of Trees set to 500000000"
! grep -q "set to 500000001" out.txt || fail "--max-trees echoed as the value given"
run --time-limit 1e-9 c.nex
[[ $status -eq 3 ]] || fail "--time-limit 1e-9: exit status $status"
expect_line out.txt "Search stopped by the time limit"

# Standard output to a full device: a line on standard error, status 1.
set +e
"$program" --reps 1 c.nex </dev/null >/dev/full 2>err.txt
status=$?
set -e
[[ $status -eq 1 ]] || fail "standard output full: exit status $status"
expect_line err.txt "writing the transcript to standard output failed"
echo "ok   result names"
