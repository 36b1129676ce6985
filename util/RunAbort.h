#pragma once

// Thrown where the run must end at once (a matrix text error, a file that
// cannot be opened, end of standard input at a prompt). main catches it,
// flushes standard output and exits with the status it carries; the stack
// unwinds on the way, so every owner frees what it made.
struct RunAbort {
  int status;
};

// Ends the run with the given exit status.
[[noreturn]] void EndRun(int status);
