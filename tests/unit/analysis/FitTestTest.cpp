/*
 * Builds random rooted trees and checks their links, their repeatability and how often one shape
 * turns up, then checks p-values worked out from hand-made fits. The tree tests draw into reused
 * node arrays and look the root up again after each draw. The p-value test needs no trees, since
 * it fills in the fit values directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/FitTest.h"
#include "tree/NODE.h"
#include "tree/OwnedTree.h"
#include "tree/TreeStore.h"

namespace {

// Counts the tips below a node by recursion, so each inner node reached must have both descendants
// set.
int CladeSize(const NODE* node) {
  return node->tip ? 1 : CladeSize(node->ldesc) + CladeSize(node->rdesc);
}

TEST(FitTest, RandomTopologiesHoldEveryTaxonOnceAndRepeatFromTheSeed) {
  for (int n : {2, 3, 7, 40}) {
    OwnedTree a(n), b(n);
    FitTestDraws da(11), db(11);
    // Both generators run on from round to round, so one extra draw on either side would show up
    // as a mismatch later.
    for (int k = 0; k < 20; ++k) {
      RandomTopology(a.get(), n, da);
      RandomTopology(b.get(), n, db);
      NODE* root = GetRoot(a.get(), &n);
      ASSERT_NE(root, nullptr);
      EXPECT_EQ(root->index, n + 1);
      EXPECT_EQ(CladeSize(root), n);
      // Every taxon hangs from the root by links that agree both ways.
      for (int t = 1; t <= n; ++t) {
        EXPECT_FALSE(a[t].fixed);
        const NODE* v = &a[t];
        while (v->anc != nullptr) {
          EXPECT_TRUE(v->anc->ldesc == v || v->anc->rdesc == v);
          v = v->anc;
        }
        EXPECT_EQ(v, root);
      }
      for (int i = n + 1; i < 2 * n; ++i) {
        EXPECT_EQ(a[i].ldesc->index, b[i].ldesc->index);
        EXPECT_EQ(a[i].rdesc->index, b[i].rdesc->index);
      }
    }
  }
}

// Joining random pairs makes the balanced shape of four taxa with
// probability 1/3 (the first two joins are disjoint pairs).
TEST(FitTest, RandomJoinsGiveTheBalancedFourTaxonShapeAThirdOfTheTime) {
  int n = 4;
  OwnedTree tree(n);
  FitTestDraws draws(2027);
  int balanced = 0;
  const int trials = 6000;
  for (int k = 0; k < trials; ++k) {
    RandomTopology(tree.get(), n, draws);
    NODE* root = GetRoot(tree.get(), &n);
    // Two tips on the left leave two on the right; the unbalanced shape gives 1 or 3 here.
    if (CladeSize(root->ldesc) == 2) ++balanced;
  }
  // The standard error is sqrt(1/3 * 2/3 / 6000), about 0.006, so the tolerance is about four of
  // them.
  EXPECT_NEAR(static_cast<double>(balanced) / trials, 1.0 / 3.0, 0.025);
}

TEST(FitTest, PValuesAreSharesOfRandomTreesThatFitAtLeastAsWell) {
  auto fit = [](float sci, float mig, float sci_plain, float mig_plain) {
    TreeStratFit f;
    f.ancestors.sci = sci;
    f.ancestors.mig = mig;
    f.plain.sci = sci_plain;
    f.plain.mig = mig_plain;
    return f;
  };
  const float none = StratFit::kUndefined;
  const std::vector<TreeStratFit> random = {fit(0.5f, 4, 0.5f, 6), fit(0.75f, 2, 0.25f, 8),
                                            fit(none, 3, 1, 5), fit(0.25f, 6, 0.5f, 10)};
  // Shares are out of all four trees: the undefined SCI stays in the divisor, giving 2/4 and not
  // 2/3.
  const FitPValues p = FitTestPValues(fit(0.5f, 3, 0.5f, 8), random);
  EXPECT_FLOAT_EQ(p.sci, 0.5f);         // 0.5 and 0.75; an undefined SCI is not as good
  EXPECT_FLOAT_EQ(p.mig, 0.5f);         // 2 and 3 (ties count)
  EXPECT_FLOAT_EQ(p.sci_plain, 0.75f);  // 0.5, 1, 0.5
  EXPECT_FLOAT_EQ(p.mig_plain, 0.75f);  // 6, 8, 5
  const FitPValues undefined = FitTestPValues(fit(none, 3, 0.5f, 8), random);
  EXPECT_TRUE(std::isnan(undefined.sci));
  // With no random trees there is no share to take, so the result is NaN, not 0.
  EXPECT_TRUE(std::isnan(FitTestPValues(fit(0.5f, 3, 0.5f, 8), {}).mig));
}

}  // namespace
