#!/usr/bin/env bash
# --score on published trees with polytomies (the Sun2018 MorphoBank trees,
# each unrooted: three items at its base): every tree gets a row, the
# binary ones as given and the others by their best binary resolution.
# Without a stratigraphic character the debt of an unrooted tree is the
# same at every rooting, so the best resolution of a tree whose only
# polytomy is its base must score what the same tree resolved by hand
# scores; that is checked tree by tree.
# Usage: published_polytomies.sh PROGRAM NEXUS_FILE
source "$(dirname "$0")/lib.sh"
program=$(realpath "$1")
input=$(realpath "$2")
cd "$scratch"
cp "$input" given.nex

# The same file with each base of three items joined as ((a,b),c), and the
# numbers of the trees that had one, in file order.
python3 - given.nex resolved.nex open.txt <<'EOF'
import re, sys
text = open(sys.argv[1], encoding="utf-8", errors="replace").read()
opened = []
def resolve(match):
    head, desc = match.group(1), match.group(2)
    inner = desc[1:-1]
    depth, cuts = 0, []
    for i, ch in enumerate(inner):
        depth += ch == "("
        depth -= ch == ")"
        if ch == "," and depth == 0:
            cuts.append(i)
    resolve.number += 1
    if len(cuts) != 2:
        return match.group(0)
    opened.append(resolve.number)
    a = inner[:cuts[1]]
    return head + "((" + a + ")," + inner[cuts[1] + 1:] + ");"
resolve.number = 0
out = re.sub(r"(TREE[^=]*=\s*(?:\[[^\]]*\]\s*)?)(\(.*\));", resolve, text)
open(sys.argv[2], "w", encoding="utf-8").write(out)
open(sys.argv[3], "w").write("\n".join(map(str, opened)) + "\n")
EOF
[[ -s open.txt ]] || fail "no tree of the file has a base of three items"

# score FILE: the rows of the score table (tree number, total debt).
score() {
  set +e
  "$program" --score --reps 1 --seed 5 "$1" </dev/null >"$1.out" 2>&1
  local status=$?
  set -e
  [[ $status -eq 0 ]] || fail "--score on $1 ended with status $status"
  awk '/^\tTree\tTotal Debt/ {on = 1; next} on && /^\t[0-9]+\t/ {print $2, $3} on && /^$/ {on = 0}' \
    "$1.out"
}
score given.nex >given.rows
score resolved.nex >resolved.rows
ntrees=$(grep -c 'TREE \*' given.nex)
[[ $(wc -l <resolved.rows) -eq $ntrees ]] || fail "the resolved trees do not all have a row"
[[ $(wc -l <given.rows) -eq $ntrees ]] || fail "the given trees do not all have a row"
# The rows keep the order of the trees: row k is TREE k.
first=$(head -1 open.txt)
expect_line given.nex.out "Tree $first: best binary resolution of TREE $first, found by a search"

python3 - open.txt given.rows resolved.rows <<'EOF'
import sys
given = [line.split()[1] for line in open(sys.argv[2])]
resolved = [line.split()[1] for line in open(sys.argv[3])]
bad = [(t, g, r) for t, (g, r) in enumerate(zip(given, resolved), 1) if g != r]
if bad:
    sys.exit("FAIL: trees whose best resolution differs from the tree resolved by hand "
             "(tree, best resolution, by hand): %s" % bad[:5])
EOF
echo "published polytomies: $(wc -l <open.txt) trees with a polytomy scored by their best resolution"
