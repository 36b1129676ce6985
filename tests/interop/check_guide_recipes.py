#!/usr/bin/python3
"""Runs the recipes of the user guide as a reader would, from the guide itself.

Usage: check_guide_recipes.py MORVAKINE GUIDE.md EXAMPLES_DIR [--show | --fill]

Every fenced code block of the guide marked sh, python or r is a recipe. The
recipes run in order in one scratch copy of the examples folder, with the
program on PATH as `morvakine`: sh blocks with bash, python blocks with
/usr/bin/python3, r blocks with Rscript. A block marked text that follows a
recipe (before any other code block) is what the recipe prints, or the first
lines of it. With --show, each recipe's output is printed instead of checked;
with --fill, the text blocks of the guide are rewritten with what the recipes
print (the first ten lines of a longer output): read the change before
committing it.

The examples README must name as the oldest species of the graptolite example
the one that is first found earliest in its data.

Exits 0 when every recipe ran and printed what the guide says, 1 on a
failure, 77 when a recipe's tool is missing (python3-dendropy,
python3-biopython, r-cran-ape) and nothing failed.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from checks import strat_ranges  # noqa: E402

FENCE = re.compile(r"^( *)```(\w*)\s*$")


def code_blocks(path):
    """(language, text, line) of every fenced block, indentation removed."""
    blocks, lines = [], open(path).read().splitlines()
    i = 0
    while i < len(lines):
        m = FENCE.match(lines[i])
        if not m:
            i += 1
            continue
        indent, language, start = len(m.group(1)), m.group(2), i + 1
        body = []
        i += 1
        while i < len(lines) and lines[i].strip() != "```":
            body.append(lines[i][indent:] if lines[i][:indent].strip() == "" else lines[i])
            i += 1
        blocks.append((language, "\n".join(body) + "\n", start, i, indent))
        i += 1
    return blocks


def recipes(blocks):
    """(language, code, expected output or None, line) for each recipe."""
    out = []
    for k, (language, text, line, _, _) in enumerate(blocks):
        if language not in ("sh", "python", "r"):
            continue
        expected = None
        if k + 1 < len(blocks) and blocks[k + 1][0] == "text":
            expected = blocks[k + 1]
        out.append((language, text, expected, line))
    return out


def missing_tool(language, code):
    if language == "r":
        if shutil.which("Rscript") is None:
            return "Rscript (r-base)"
        if "library(ape)" in code and subprocess.run(
                ["Rscript", "-e", "library(ape)"], capture_output=True).returncode != 0:
            return "R package ape (r-cran-ape)"
    if language == "python":
        for module, package in (("dendropy", "python3-dendropy"), ("Bio", "python3-biopython")):
            if re.search(r"^\s*(import|from) %s\b" % module, code, re.M) and subprocess.run(
                    ["/usr/bin/python3", "-c", "import " + module], capture_output=True).returncode:
                return package
    return None


def oldest_species(nexus_path):
    """The taxa first found in the earliest interval of the last (stratigraphic)
    column, read from the matrix."""
    firsts = {name: first for name, (first, _) in strat_ranges(nexus_path).items()}
    earliest = min(firsts.values())
    return sorted(n for n, f in firsts.items() if f == earliest)


def main():
    args = [a for a in sys.argv[1:] if a not in ("--show", "--fill")]
    show = "--show" in sys.argv
    fill = "--fill" in sys.argv
    filled = []
    if len(args) != 3:
        print(__doc__)
        return 2
    program, guide, examples = (os.path.abspath(a) for a in args)
    failures, skipped = [], []

    readme = open(os.path.join(examples, "README.md")).read()
    oldest = oldest_species(os.path.join(examples, "graptolites40.nex"))
    said = re.findall(r"oldest species[^*]*\*([^*]+)\*", readme)
    if not said or any(name.replace(" ", "_") not in oldest for name in said):
        failures.append("examples/README.md names %s as the oldest species; the data say %s"
                        % (said, oldest))

    with tempfile.TemporaryDirectory() as scratch:
        work = os.path.join(scratch, "examples")
        shutil.copytree(examples, work)
        bin_dir = os.path.join(scratch, "bin")
        os.mkdir(bin_dir)
        os.symlink(program, os.path.join(bin_dir, "morvakine"))
        env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ.get("PATH", ""))
        for language, code, expected, line in recipes(code_blocks(guide)):
            where = "%s recipe at line %d" % (language, line)
            tool = missing_tool(language, code)
            if tool is not None:
                skipped.append("%s (needs %s)" % (where, tool))
                continue
            command = {"sh": ["bash", "-e", "-c", code],
                       "python": ["/usr/bin/python3", "-c", code],
                       "r": ["Rscript", "-e", code]}[language]
            run = subprocess.run(command, cwd=work, env=env, capture_output=True, text=True,
                                 timeout=600)
            if show:
                print("==== %s\n%s" % (where, run.stdout), end="")
            if run.returncode != 0:
                failures.append("%s failed (status %d):\n%s" % (where, run.returncode, run.stderr))
            elif expected is not None and fill:
                got = run.stdout.splitlines()
                filled.append((expected, got[:10] if len(got) > 12 else got))
            elif expected is not None and not show:
                got = run.stdout.splitlines()
                want = expected[1].splitlines()
                if got[:len(want)] != want:
                    failures.append("%s printed:\n%s\nthe guide says:\n%s"
                                    % (where, "\n".join(got[:len(want)]), expected[1]))
    if fill:
        lines = open(guide).read().splitlines()
        # From the end, so that earlier line numbers stay right.
        for (_, _, start, end, indent), got in reversed(filled):
            lines[start:end] = [(" " * indent + g) if g else g for g in got]
        open(guide, "w").write("\n".join(lines) + "\n")
    for failure in failures:
        print("FAIL:", failure)
    for skip in skipped:
        print("skipped:", skip)
    print("guide recipes: %d problems, %d skipped" % (len(failures), len(skipped)))
    if failures:
        return 1
    return 77 if skipped else 0


if __name__ == "__main__":
    sys.exit(main())
