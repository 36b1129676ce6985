#!/usr/bin/env bash
# The bootstrap of MorvaKine without strata against PHYLIP's seqboot + pars +
# consense on the same morphology-only matrix: 12 taxa, 40 binary characters
# evolved on a fixed tree (a fixed seed, so every run has the same matrix).
# Both draw their own pseudo-replicates, so the two frequencies of a clade
# differ by sampling alone: the table gives each clade found in at least 5
# percent of the pseudo-replicates of either, the difference and its size in
# standard errors of a difference of two binomial shares, and the summary
# line says how many lie within two and three standard errors. Each
# pseudo-replicate counts once in both (pars writes tied trees with weight
# 1/k, consense sums the weights; MorvaKine weighs its k trees 1/k).
# Usage: phylip_bootstrap.sh MORVAKINE [REPLICATES [SEED]]
# Needs Debian's phylip (the `phylip` wrapper) and python3.
set -euo pipefail
program=$(realpath "$1")
reps=${2:-200}
seed=${3:-5}
command -v phylip >/dev/null || { echo "phylip is not installed (apt-get install phylip)" >&2; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

python3 - <<'PY'
import random
rng = random.Random(20270104)
tree = ((((0, 1), 2), (3, 4)), ((5, (6, 7)), ((8, 9), (10, 11))))
names = ["Taxon%02d" % (i + 1) for i in range(12)]
nchar = 40
rows = [None] * 12
def evolve(node, states):
    if isinstance(node, int):
        rows[node] = states
        return
    for child in node:
        evolve(child, [1 - x if rng.random() < 0.12 else x for x in states])
evolve(tree, [0] * nchar)
cells = ["".join(map(str, r)) for r in rows]
with open("morph.nex", "w") as f:
    f.write("#NEXUS\nBEGIN TAXA;\n\tDIMENSIONS NTAX=12;\n\tTAXLABELS %s;\nEND;\n" % " ".join(names))
    f.write("BEGIN CHARACTERS;\n\tDIMENSIONS NCHAR=%d;\n\tFORMAT SYMBOLS=\"01\";\n\tMATRIX\n" % nchar)
    f.write("".join("%-10s %s\n" % (n, c) for n, c in zip(names, cells)) + ";\nEND;\n")
    f.write("BEGIN MORVAKINE;\n\tMAXTREES=100;\n\tSEARCHREPS=5;\nEND;\n")
with open("infile", "w") as f:
    f.write("    12    %d\n" % nchar + "".join("%-10s%s\n" % (n, c) for n, c in zip(names, cells)))
PY

# seqboot: discrete morphology (D once), REPS replicates, an odd seed.
printf 'D\nR\n%s\nY\n%s\n' "$reps" "$((2 * seed + 1))" | phylip seqboot >seqboot.log 2>&1
mv outfile infile
# pars: the REPS data sets, input order jumbled once with an odd seed.
printf 'M\nD\n%s\n%s\n1\nY\n' "$reps" "$((2 * seed + 3))" | phylip pars >pars.log 2>&1
rm -f outfile
mv outtree intree
printf 'Y\n' | phylip consense >consense.log 2>&1
mv outfile consense.out

start=$(date +%s.%N)
"$program" --quiet --seed "$seed" --bootstrap "$reps" morph.nex >morvakine.log
end=$(date +%s.%N)

python3 - "$reps" "$start" "$end" <<'PY'
import math, re, sys
reps = int(sys.argv[1])
text = open("consense.out").read()
order = re.findall(r"^\s+\d+\. (\S+)", text.split("Sets included")[0], re.M)
number = {n: int(n[5:]) for n in order}
phylip = {}
for pattern, count in re.findall(r"^([.*][.* ]*[.*])\s+([\d.]+)\s*$", text, re.M):
    stars = [order[i] for i, c in enumerate(pattern.replace(" ", "")) if c == "*"]
    taxa = frozenset(number[n] for n in stars)
    if 1 in taxa:  # rooted on Taxon01: the clade is the other side
        taxa = frozenset(range(1, 13)) - taxa
    phylip[taxa] = phylip.get(taxa, 0.0) + 100.0 * float(count) / reps
mk_text = open("morph_support_MorvaKine.nex").read()
part = re.search(r"\tpercent\ttaxa\n(.*?)\n\n", mk_text, re.S).group(1)
morvakine = {}
for line in part.splitlines():
    p, taxa = line.strip("\t").split("\t")
    morvakine[frozenset(map(int, taxa.split()))] = float(p)
# The clade of every taxon but the root is in every tree of both.
everything = frozenset(range(2, 13))
clades = sorted((c for c in set(phylip) | set(morvakine)
                 if c != everything and max(phylip.get(c, 0), morvakine.get(c, 0)) >= 5),
                key=lambda c: -max(phylip.get(c, 0), morvakine.get(c, 0)))
print("| clade | PHYLIP | MorvaKine | difference | in SE |")
print("|---|---:|---:|---:|---:|")
within2 = within3 = 0
for c in clades:
    a, b = phylip.get(c, 0.0), morvakine.get(c, 0.0)
    p = max((a + b) / 200.0, 0.5 / reps)
    se = 100.0 * math.sqrt(p * (1 - p) * 2.0 / reps) if p < 1 else 100.0 / reps
    z = (b - a) / se
    within2 += abs(z) <= 2
    within3 += abs(z) <= 3
    print("| %s | %.1f | %.1f | %+.1f | %+.1f |" % (" ".join(map(str, sorted(c))), a, b, b - a, z))
print("\n%d pseudo-replicates each; %d clades of at least 5 percent: %d within 2 SE, %d within 3 SE; "
      "MorvaKine took %.1f s" % (reps, len(clades), within2, within3, float(sys.argv[3]) - float(sys.argv[2])))
PY
