"""What the checking scripts of tests/ (interop, picture) share: a list of
failures filled by check() that ends in one report, a "FAIL:" line per
failure and a closing summary, and gives the exit status; and the
stratigraphic ranges of the taxa, read from a matrix.

Import it with the folder on the path:
    sys.path.insert(0, os.path.join(here, "..", "support"))
"""


import re

# The state symbols of the program's matrices, in state order.
SYMBOLS = "0123456789ABCDEFGHJKLMNPQRSTUVWXYZ"


def strat_ranges(path):
    """Label -> (first, last) interval of each taxon, from the last cell
    (the stratigraphic character) of its row of the NEXUS file's matrix;
    taxa whose cell is missing are left out."""
    text = open(path).read()
    rows = re.search(r"MATRIX\s*\n(.*?)\n\s*;", text, re.S).group(1).splitlines()
    out = {}
    for row in rows:
        if not row.strip():
            continue
        name, cells = row.split(None, 1)
        last = re.findall(r"[({][^)}]*[)}]|\S", cells)[-1]
        states = [SYMBOLS.index(c.upper()) for c in last if c.upper() in SYMBOLS]
        if states:
            out[name] = (min(states), max(states))
    return out


class Failures(list):
    """The failures found so far, in the order found."""

    def check(self, ok, what):
        """Records what when ok is false."""
        if not ok:
            self.append(what)

    def report(self, summary):
        """Prints a FAIL: line per failure, then summary; 1 when any, else 0."""
        for failure in self:
            print("FAIL:", failure)
        print(summary)
        return 1 if self else 0
