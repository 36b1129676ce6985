#include "analysis/FitTest.h"

#include <cmath>

#include "tree/NODE.h"
#include "tree/RandomJoin.h"
#include "tree/TreeStore.h"

void RandomTopology(NODE* tree, int ntaxa, FitTestDraws& draws) {
  MakeRandomJoinTree(tree, ntaxa, [&](int n) { return draws.Below(n); });
}

namespace {

// Share of the random values that are at least as good as value (higher
// is better, or lower with lower_better); an undefined random value counts
// as not as good.
float Share(float value, const std::vector<float>& random, bool lower_better) {
  if (std::isnan(value) || random.empty()) return StratFit::kUndefined;
  int as_good = 0;
  for (float r : random)
    if (!std::isnan(r) && (lower_better ? r <= value : r >= value)) ++as_good;
  return static_cast<float>(as_good) / static_cast<float>(random.size());
}

}  // namespace

FitPValues FitTestPValues(const TreeStratFit& tree, const std::vector<TreeStratFit>& random) {
  std::vector<float> sci, mig, sci_plain, mig_plain;
  for (const TreeStratFit& r : random) {
    sci.push_back(r.ancestors.sci);
    mig.push_back(r.ancestors.mig);
    sci_plain.push_back(r.plain.sci);
    mig_plain.push_back(r.plain.mig);
  }
  FitPValues p;
  p.sci = Share(tree.ancestors.sci, sci, false);
  p.mig = Share(tree.ancestors.mig, mig, true);
  p.sci_plain = Share(tree.plain.sci, sci_plain, false);
  p.mig_plain = Share(tree.plain.mig, mig_plain, true);
  return p;
}
