#pragma once

#include <cstdint>
#include <vector>

#include "analysis/StratFit.h"

class NODE;

// The generator of the random trees of the fit test: a 64-bit linear
// congruential generator (Knuth's MMIX constants) whose draws are fixed by
// the seed on every platform, apart from the C generator of the search.
class FitTestDraws {
 public:
  explicit FitTestDraws(unsigned int seed) : state_(seed) {}
  // A whole number from 0 to n-1 (n >= 1), from the high bits of the state.
  int Below(int n) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int>((state_ >> 33) % static_cast<std::uint64_t>(n));
  }

 private:
  std::uint64_t state_;
};

// Makes the tree array (2*ntaxa slots, ntaxa >= 2) a random rooted binary
// tree of all the taxa, no tip fixed: two lineages drawn at random are
// joined until one is left, into slots 2*ntaxa-1 downwards, so that the
// root takes slot ntaxa+1.
void RandomTopology(NODE* tree, int ntaxa, FitTestDraws& draws);

// The permutation p-values of one tree against the fits of random trees of
// the same taxa: the share of them that fit at least as well. For SCI, a
// random tree fits at least as well with an SCI as high; for MIG, with an
// MIG as low, and since the relative completeness, GER and MSM* of trees of
// the same taxa all fall as MIG grows, that share is their p-value too.
// NaN where the tree's value is undefined, and without random trees.
struct FitPValues {
  float sci = StratFit::kUndefined;
  float mig = StratFit::kUndefined;
  float sci_plain = StratFit::kUndefined;
  float mig_plain = StratFit::kUndefined;
};
FitPValues FitTestPValues(const TreeStratFit& tree, const std::vector<TreeStratFit>& random);
