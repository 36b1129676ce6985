#!/usr/bin/env python3
"""Writes the seed corpus of the fuzzing target into fuzz/corpus/.

Seeds are the end-to-end inputs, the bundled example, and small cuts of the
published data sets (a few taxa, so that the bounded search runs on them),
each also with Windows line ends and cut off in the middle.
"""
import glob
import hashlib
import os
import re
import sys

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(here)
real = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "..", "shared", "data", "real")
out = os.path.join(here, "corpus")
os.makedirs(out, exist_ok=True)
seen = set()
# Longest seed kept (the fuzzing runs use -max_len=16384).
MAX_SEED = 16384


def put(name, data):
    if isinstance(data, str):
        data = data.encode("latin-1", "replace")
    if len(data) > MAX_SEED:
        return
    digest = hashlib.sha1(data).hexdigest()[:10]
    if digest in seen:
        return
    seen.add(digest)
    with open(os.path.join(out, f"{name}-{digest}.nex"), "wb") as f:
        f.write(data)


def cut_rows(text, keep):
    """The file with its matrix cut to the first `keep` rows and NTAX set."""
    m = re.search(r"(?i)matrix\s*\n", text)
    if not m:
        return None
    head, rest = text[: m.end()], text[m.end():]
    lines = rest.split("\n")
    rows, tail = [], []
    for i, line in enumerate(lines):
        if line.strip().startswith(";"):
            tail = lines[i:]
            break
        if line.strip():
            rows.append(line)
    head = re.sub(r"(?i)ntax\s*=\s*\d+", f"NTAX={min(keep, len(rows))}", head)
    body = "\n".join(rows[:keep] + tail)
    # Drop TREES blocks written for the full taxon set.
    body = re.sub(r"(?is)begin trees;.*?end;", "", body)
    return head + body


def variants(name, text):
    put(name, text)
    put(name + "-crlf", text.replace("\n", "\r\n"))
    if len(text) > 80:
        put(name + "-cut", text[: len(text) * 2 // 3])


for path in sorted(glob.glob(os.path.join(root, "tests", "e2e", "cases", "*", "input", "*"))):
    if not os.path.isfile(path):
        continue
    case = os.path.basename(os.path.dirname(os.path.dirname(path)))
    with open(path, "rb") as f:
        put("e2e-" + case, f.read())
# Files in the layouts other programs export, beside their plain twins.
for path in sorted(glob.glob(os.path.join(root, "tests", "e2e", "twins", "*.nex"))):
    with open(path, "rb") as f:
        put("twin-" + os.path.splitext(os.path.basename(path))[0], f.read())
for path in sorted(glob.glob(os.path.join(root, "examples", "*.nex"))):
    with open(path, encoding="latin-1") as f:
        text = f.read()
    variants("example", text)
    small = cut_rows(text, 7)
    if small:
        small = re.sub(r"(?i)(TYPESET[^;]*)", r"\1", small)
        variants("example7", small)

trees = ("BEGIN TREES;\n\tTREE one = [&R] ((1,2),(3,(4,5)));\n\tTREE two = [&R] (((1,2))3,(4,5));\n"
         "END;\nBEGIN MORVAKINE;\n\tSTARTTREES;\n\tMAXTREES=5;\n\tOUTGROUP {out};\nEND;\n")
for path in sorted(glob.glob(os.path.join(real, "*", "*.nex"))):
    base = os.path.splitext(os.path.basename(path))[0]
    with open(path, encoding="latin-1") as f:
        text = f.read()
    small = cut_rows(text, 5)
    if not small:
        continue
    first = re.search(r"(?im)matrix\s*\n\s*('[^']*'|\S+)", small)
    out_name = first.group(1) if first else "x"
    variants(base + "-5taxa", small + "\n" + trees.format(out=out_name))
    put(base + "-head", text[:3000])
print(f"{len(seen)} seeds in {out}")
