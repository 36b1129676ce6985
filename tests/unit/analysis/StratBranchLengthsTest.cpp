#include <gtest/gtest.h>

#include "analysis/StratBranchLengths.h"
#include "data/DATA.h"
#include "tests/support/TestTree.h"

namespace {

using testsupport::MakeTree;
using testsupport::TestTree;

TEST(StratBranchLengths, RunFromTheAncestorsDate) {
  // Root 4 = (3, 5), 5 = (1, 2); ranges 1: 2-3, 2: undated, 3: 0-4.
  DATA data(3, 1);
  data.SetChrType(1, 4);
  data.SetMatrix(1, 1, (1ULL << 2) | (1ULL << 3));
  data.SetMatrix(2, 1, 0ULL);
  data.SetMatrix(3, 1, (1ULL << 0) | (1ULL << 4));
  data.MakeStrat();
  data.SetFInt(4, 0);
  data.SetFInt(5, 2);
  TestTree tree = MakeTree(3, {{4, 3, 5}, {5, 1, 2}});
  MakeStratBL(tree.get(), &data);
  EXPECT_EQ(tree[1].bl, 1.0f);  // last appearance 3 less the date 2 of node 5
  EXPECT_EQ(tree[2].bl, 0.0f);  // undated
  EXPECT_EQ(tree[3].bl, 4.0f);
  EXPECT_EQ(tree[5].bl, 2.0f);
  EXPECT_EQ(tree[4].bl, 0.0f);  // the root
}

// Four taxa, taxon 3 the ancestor of (1, 2): (((1, 2), 3*), 4), slots
// 5 = (6, 4), 6 = (7, 3), 7 = (1, 2). The ranges of 1, 2 and 4 are fixed;
// the ancestor's is the case's.
struct AncestorCase {
  const char* name;
  int first3, last3;
  // Expected lengths above taxa 1, 2, 3, 4 and nodes 6, 7, and the root's
  // interval.
  float bl[4];
  float bl6, bl7;
  int root;
};

TEST(StratBranchLengths, AncestorIsATipOfLengthZeroAtItsNode) {
  const AncestorCase cases[] = {
      // Node 7 at 2 (taxon 1), node 6 at the ancestor's first appearance
      // 1, the root at 0 (taxon 4).
      {"ancestor first", 1, 2, {1, 3, 0, 1}, 1, 1, 0},
      // The ancestor appears after its descendants (interval 3): node 6
      // stands with node 7 at the descendants' first appearance 2.
      {"ancestor later", 3, 4, {1, 3, 0, 1}, 2, 0, 0},
  };
  for (const AncestorCase& c : cases) {
    SCOPED_TRACE(c.name);
    DATA data(4, 1);
    data.SetChrType(1, 4);
    data.SetMatrix(1, 1, (1ULL << 2) | (1ULL << 3));
    data.SetMatrix(2, 1, (1ULL << 4) | (1ULL << 5));
    data.SetMatrix(3, 1, (1ULL << c.first3) | (1ULL << c.last3));
    data.SetMatrix(4, 1, (1ULL << 0) | (1ULL << 1));
    data.MakeStrat();
    TestTree tree = MakeTree(4, {{5, 6, 4}, {6, 7, 3}, {7, 1, 2}});
    tree[3].Fix();
    EXPECT_EQ(DateStratBL(tree.get(), &data), c.root);
    for (int t = 1; t <= 4; ++t) EXPECT_EQ(tree[t].bl, c.bl[t - 1]) << "taxon " << t;
    EXPECT_EQ(tree[6].bl, c.bl6);
    EXPECT_EQ(tree[7].bl, c.bl7);
    EXPECT_EQ(tree[5].bl, 0.0f);
    // Every tip but the ancestor ends at its last appearance.
    EXPECT_EQ(*tree[1].bl + *tree[7].bl + *tree[6].bl, 3.0f);
    EXPECT_EQ(*tree[2].bl + *tree[7].bl + *tree[6].bl, 5.0f);
  }
}

TEST(StratBranchLengths, NoRangesNoDates) {
  DATA data(3, 1);
  TestTree tree = MakeTree(3, {{4, 3, 5}, {5, 1, 2}});
  EXPECT_EQ(DateStratBL(tree.get(), &data), -1);
}

}  // namespace
