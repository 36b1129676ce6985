#!/usr/bin/env python3
"""Reads a cpu_trace.py trace of a MorvaKine or pratchet run and prints
"best LENGTH cpu_to_best SECONDS cpu_total SECONDS". MorvaKine lengths are
taken from the lines that report a length under the real weights (not those
of a ratchet swap under doubled weights); pratchet's from its trace."""
import re
import sys

best = None
at = 0.0
total = 0.0
perturbed = False
for line in open(sys.argv[1]):
    cpu, _, text = line.partition("\t")
    try:
        total = float(cpu)
    except ValueError:
        continue
    if "characters weighted double" in text:
        perturbed = True
        continue
    if "swapping under the real weights" in text:
        perturbed = False
        continue
    if perturbed:
        continue
    values = []
    for pattern in (r"of length ([0-9.]+)", r"\t([0-9.]+) total debt",
                    r"Best pscore so far: ([0-9.]+)", r"^best ([0-9.]+)"):
        values += [float(v) for v in re.findall(pattern, text)]
    for v in values:
        if best is None or v < best:
            best, at = v, total
print(f"best {best:g} cpu_to_best {at:.1f} cpu_total {total:.1f}")
