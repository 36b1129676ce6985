#pragma once

class DATA;

// True when every debt the search, the summary table and the tree file can
// hold stays a finite single-precision number. Otherwise, after a "***"
// message naming the weight, false: a weight that is not finite, or weights
// whose largest possible total is not. That total is the debt no tree can
// exceed: for each character |weight| x (states - 1) on each of the
// 2 x NTAX - 2 branches of a rooted tree, and for the stratigraphic
// character |weight| x its span of intervals on each branch, with room for
// rounding. Called once before the search.
bool WeightsAreScorable(const DATA* data);
