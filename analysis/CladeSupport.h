#pragma once

#include <algorithm>
#include <vector>

// Support for the clades of a tree, as a resampling (bootstrap, jackknife)
// or a decay analysis finds it, handed from the analysis that measures it to
// the writers that show it (the support file, the consensus, the picture).
struct CladeSupport {
  enum class Kind { kBootstrap, kJackknife, kDecay };
  struct Clade {
    std::vector<int> taxa;  // taxon numbers (1-based), ascending
    double value = 0;       // percentage of pseudo-replicates, or the decay in debt
  };
  Kind kind = Kind::kBootstrap;
  int replicates = 0;  // pseudo-replicates (0 for decay)
  std::vector<Clade> clades;
  // By taxon number (index 0 unused): the percentage of pseudo-replicate
  // trees in which the taxon stands as an ancestor; empty for decay.
  std::vector<double> ancestor_percent;

  // The clade holding exactly these taxa (ascending), or null.
  const Clade* Find(const std::vector<int>& taxa) const {
    auto it =
        std::find_if(clades.begin(), clades.end(), [&](const Clade& c) { return c.taxa == taxa; });
    return it == clades.end() ? nullptr : &*it;
  }
};
