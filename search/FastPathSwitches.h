#pragma once

// Developer switches of the search's fast paths, read from the environment
// when a search starts (the program's input has no options for them):
//   MORVAKINE_PLAIN=1   every fast path off: the full procedure throughout;
//                       a list of names (e.g. "edges,known") turns off only
//                       those: screen (the rooting screen and all that
//                       builds on it), edges (rootings judged without being
//                       made), known (no second debt and comparisons for a
//                       rooting the screen let through), gains (no morph
//                       estimate for a tip that saves nothing), leaves
//                       (the debt of each complete ancestor assignment
//                       made by a whole pass, and the final sets remade at
//                       every level of the heuristic ancestor search),
//                       bound (no subtree of an ancestor walk cut by the
//                       exact bound), marks (the heuristic ancestor walk
//                       does not tell the scorer which mark it changed:
//                       every debt compares the whole tree with the
//                       scorer's record), strat (those debts date and
//                       charge the whole tree again rather than keep its
//                       dates and each node's strat charge), packed (the
//                       scorer's record keeps one word per character
//                       rather than many characters to a word), tipgain
//                       (the morph estimate of a tip summed character by
//                       character rather than counted from that record)
//   MORVAKINE_VERIFY=1  the fast paths on, and every value they skip is
//                       computed the full way as well and compared; a
//                       difference is reported on standard error and the
//                       program aborts
// Unset, empty or "0" means off.

bool PlainSearchRequested();
// Whether the fast path of the given name is off (MORVAKINE_PLAIN=1, or a
// list holding the name).
bool FastPathOff(const char* name);
bool FastPathVerifyRequested();

// Reports a fast path whose skipped value differs from the full
// procedure's, then aborts.
[[noreturn]] void FastPathMismatch(const char* what, double fast, double full);
