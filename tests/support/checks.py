"""What the checking scripts of tests/ (interop, picture) share: a list of
failures filled by check() that ends in one report, a "FAIL:" line per
failure and a closing summary, and gives the exit status.

Import it with the folder on the path:
    sys.path.insert(0, os.path.join(here, "..", "support"))
"""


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
