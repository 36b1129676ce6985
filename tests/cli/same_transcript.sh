#!/usr/bin/env bash
# A run with a file argument prints what the interactive run prints, less
# the file prompt and the confirmation question, plus the path of the tree
# file; it writes the same tree file, and its intermediate file
# <stem>_trees_temp.nex holds what the interactive run's trees_temp.nex holds.
# Usage: same_transcript.sh PROGRAM NEXUS_FILE...
source "$(dirname "$0")/lib.sh"
program=$(realpath "$1")
shift
for input in "$@"; do
  name=$(basename "$input")
  stem=${name%%.*}
  mkdir -p "$scratch/$stem/typed" "$scratch/$stem/argument"
  cp "$input" "$scratch/$stem/typed/$name"
  cp "$input" "$scratch/$stem/argument/$name"
  (cd "$scratch/$stem/typed" && printf '%s\ny\n' "$name" | "$program" >../typed.txt) ||
    fail "$name: the interactive run failed"
  (cd "$scratch/$stem/argument" && "$program" "$name" </dev/null >../argument.txt) ||
    fail "$name: the run with a file argument failed"
  python3 - "$scratch/$stem" "$stem" <<'PY' || fail "$name: the transcripts differ"
import re, sys
folder, stem = sys.argv[1], sys.argv[2]
def read(path):
    with open(path, "rb") as f:
        text = re.sub(rb"Total Run-time:[^\n]*", b"<run time>", f.read())
        # A run without SEED draws its seed from the clock, which may tick
        # between the two runs.
        return re.sub(rb"(seed drawn from the clock is |SEED=|--seed )[0-9]+", rb"\1<seed>", text)
typed = read(folder + "/typed.txt")
argument = read(folder + "/argument.txt")
for dialogue in (b"\n\tEnter name of NEXUS file:\t",
                 b"\nDoes this look correct? Begin analysis? (y or n) \t"):
    assert typed.count(dialogue) == 1, dialogue
    typed = typed.replace(dialogue, b"")
path_line = b"\tOptimal trees written to file...\n\t" + stem.encode() + b"_trees_MorvaKine.nex\n"
assert argument.count(path_line) == 1, "no path line"
argument = argument.replace(path_line, b"\tOptimal trees written to file...\n")
if typed != argument:
    sys.stderr.write("interactive, less the dialogue:\n%s\nwith a file argument:\n%s\n"
                     % (typed.decode(), argument.decode()))
    sys.exit(1)
PY
  unseeded() { sed -E 's/Seed drawn from the clock: [0-9]+ \(SEED=[0-9]+;/Seed <seed>;/' "$1"; }
  cmp <(unseeded "$scratch/$stem/typed/${stem}_trees_MorvaKine.nex") \
    <(unseeded "$scratch/$stem/argument/${stem}_trees_MorvaKine.nex") ||
    fail "$name: tree files differ"
  cmp "$scratch/$stem/typed/trees_temp.nex" "$scratch/$stem/argument/${stem}_trees_temp.nex" ||
    fail "$name: intermediate files differ"
  [[ ! -e $scratch/$stem/argument/trees_temp.nex ]] ||
    fail "$name: the run with a file argument wrote trees_temp.nex"
done
echo "same transcripts for $#"
