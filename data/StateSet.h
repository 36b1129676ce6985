#pragma once

// State sets as the matrix stores them: one 64-bit word per cell, bit s set
// when the cell holds state s, 0 for a missing cell. The store, the state
// queries and the scoring kernels all read cells through these helpers.

namespace state_set {

typedef unsigned long long StateSet;

// Bits of the states 0..n-1 (n clamped to 0..64).
inline StateSet StatesBelow(int n) {
  if (n <= 0) return 0ULL;
  if (n >= 64) return ~0ULL;
  return (1ULL << n) - 1ULL;
}

inline int CountStates(StateSet s) { return __builtin_popcountll(s); }
// Lowest and highest state of a non-empty set.
inline int LowState(StateSet s) { return __builtin_ctzll(s); }
inline int HighState(StateSet s) { return 63 - __builtin_clzll(s); }
// The same, 0 for the empty set.
inline int LowStateOrZero(StateSet s) { return s ? LowState(s) : 0; }
inline int HighStateOrZero(StateSet s) { return s ? HighState(s) : 0; }

// The range {lo, ..., hi}, 0 <= lo <= hi <= 63.
inline StateSet Span(int lo, int hi) {
  StateSet upto = (hi >= 63) ? ~0ULL : ((1ULL << (hi + 1)) - 1ULL);
  return upto & ~((1ULL << lo) - 1ULL);
}

// Whether a non-empty set is one run of consecutive states.
inline bool IsRange(StateSet s) {
  const StateSet low = s >> LowState(s);
  return (low & (low + 1ULL)) == 0ULL;
}

}  // namespace state_set
