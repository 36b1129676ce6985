#include "tools/simulate/SimRandom.h"

SimRandom::SimRandom(std::uint64_t seed) : engine_(seed) {}

int SimRandom::Below(int n) {
  const std::uint64_t range = static_cast<std::uint64_t>(n);
  // Draws above the last whole multiple of range would favour the low
  // values; they are drawn again.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % range;
  std::uint64_t x = engine_();
  while (x >= limit) x = engine_();
  return static_cast<int>(x % range);
}

int SimRandom::Between(int lo, int hi) { return lo + Below(hi - lo + 1); }

double SimRandom::Unit() {
  // The top 53 bits fill the mantissa of a double exactly.
  return static_cast<double>(engine_() >> 11) * (1.0 / 9007199254740992.0);
}

bool SimRandom::Chance(double p) { return Unit() < p; }
