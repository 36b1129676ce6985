#pragma once

#include <cstddef>
#include <functional>

// Tree walks (canonical form and rerooting, clade tables, the scoring
// passes, the tree writer) recurse once per level of the tree, and the
// deepest tree of n taxa (a ladder) has n levels: with the largest taxa
// count a run takes, far more than the usual 8 MiB main stack holds. A run
// therefore does its work on a thread of its own whose stack is sized for
// a ladder of the largest taxa count. Only that thread works; the main
// thread waits for it, so the program still does one thing at a time.

// Stack a run's thread gets for trees of `levels` levels: a fixed part for
// the program's ordinary calls and kStackPerTreeLevel for each level. The
// per-level figure has room above the largest frame of any tree walk
// (measured on ladders; tests/regression/DeepLadderTest.cpp checks it for
// every walk).
constexpr std::size_t kStackPerTreeLevel = 512;
std::size_t StackForTreeLevels(long levels);

// Runs work on a thread whose stack has stack_bytes, waits for it and
// returns its result; an exception work throws is thrown again here. Where
// such a thread cannot be made (an address space limit that leaves no room
// for the stack), work runs on the calling thread.
int RunOnStack(std::size_t stack_bytes, const std::function<int()>& work);
