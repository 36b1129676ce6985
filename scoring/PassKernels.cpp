/*
 * Walks the states of one set and pairs each with its nearest neighbour below and above in the
 * other, keeping the closest pairs.
 */
#include "scoring/PassKernels.h"

namespace scoring_kernels {

StateSet InterleavedJoin(StateSet a, StateSet b, int& cost) {
  int best = 64;
  StateSet result = 0;
  for (StateSet rest = a; rest; rest &= rest - 1) {
    int s = LowState(rest);
    StateSet below = b & ((1ULL << s) - 1ULL);
    // (2 << 63) wraps to 0, so the mask above state 63 is empty.
    StateSet above = b & ~((2ULL << s) - 1ULL);
    if (below) {
      int t = HighState(below);
      int d = s - t;
      if (d < best) {
        best = d;
        result = Span(t, s);
      } else if (d == best) {
        // Ties accumulate: {0,2} against {1} gives {0,1}, then adds {1,2} at the same distance 1.
        result |= Span(t, s);
      }
    }
    if (above) {
      int t = LowState(above);
      int d = t - s;
      if (d < best) {
        best = d;
        result = Span(s, t);
      } else if (d == best) {
        result |= Span(s, t);
      }
    }
  }
  // Distances never exceed 63, so 64 means no pair, as with an empty set.
  cost = (best == 64) ? 0 : best;
  return result;
}

}  // namespace scoring_kernels
