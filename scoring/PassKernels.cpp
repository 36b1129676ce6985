#include "scoring/PassKernels.h"

namespace scoring_kernels {

StateSet InterleavedJoin(StateSet a, StateSet b, int& cost) {
  int best = 64;
  StateSet result = 0;
  // A closest pair lo < hi found: a new shortest distance starts the set
  // afresh, an equal one adds its path.
  auto take = [&](int lo, int hi) {
    const int d = hi - lo;
    if (d < best) {
      best = d;
      result = Span(lo, hi);
    } else if (d == best) {
      result |= Span(lo, hi);
    }
  };
  for (StateSet rest = a; rest; rest &= rest - 1) {
    int s = LowState(rest);
    StateSet below = b & ((1ULL << s) - 1ULL);
    // (2 << 63) wraps to 0, so the mask above state 63 is empty.
    StateSet above = b & ~((2ULL << s) - 1ULL);
    if (below) take(HighState(below), s);
    if (above) take(s, LowState(above));
  }
  cost = (best == 64) ? 0 : best;
  return result;
}

}  // namespace scoring_kernels
