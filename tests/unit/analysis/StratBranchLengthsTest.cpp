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

}  // namespace
