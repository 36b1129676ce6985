#pragma once

#include <cstdint>
#include <random>

// The generator's source of randomness. The raw 64-bit engine is fully
// fixed by the language standard, and every derived draw below is computed
// here rather than by the library's distributions (whose algorithms vary
// between standard libraries), so a seed gives the same data everywhere.
class SimRandom {
 public:
  explicit SimRandom(std::uint64_t seed);
  // A whole number drawn uniformly from 0..n-1; n must be at least 1.
  int Below(int n);
  // A whole number drawn uniformly from lo..hi; lo must not exceed hi.
  int Between(int lo, int hi);
  // A real number drawn uniformly from [0, 1).
  double Unit();
  // True with probability p.
  bool Chance(double p);

 private:
  std::mt19937_64 engine_;
};
