/*
 * Checks two tree-shape measures on small trees written as text: a case table drives the imbalance
 * test, and one balanced tree is compared with three others for shared clades.
 */
#include <gtest/gtest.h>

#include "analysis/TreeBalance.h"
#include "tests/support/TestTree.h"

using testsupport::TestTree;

namespace {

struct BalanceCase {
  int ntaxa;
  const char* tree;
  float colless;
};

// GoogleTest finds this by argument-dependent lookup, so a case prints as its tree, not raw bytes.
void PrintTo(const BalanceCase& k, std::ostream* os) { *os << k.tree; }

class Colless : public ::testing::TestWithParam<BalanceCase> {};

TEST_P(Colless, NormalisedImbalance) {
  TestTree tree(GetParam().ntaxa, GetParam().tree);
  EXPECT_FLOAT_EQ(CollessTreeBalance(tree.nodes, &tree.n), GetParam().colless);
}

// In ((1,2),(3,(4,5))) the splits 2|3 and 1|2 sum to 2, over a maximum of 4*3/2 = 6: 1/3, starred
// taxa or not. For two taxa that maximum is 0, and the index must be 0.
INSTANTIATE_TEST_SUITE_P(Cases, Colless,
                         ::testing::Values(BalanceCase{4, "((1,2),(3,4))", 0.0f},
                                           BalanceCase{4, "(((1,2),3),4)", 1.0f},
                                           BalanceCase{5, "((1,2),(3,(4,5)))", 1.0f / 3.0f},
                                           BalanceCase{5, "((1*,2),(3,(4*,5)))", 1.0f / 3.0f},
                                           BalanceCase{7, "((((((1,2),3),4),5),6),7)", 1.0f},
                                           BalanceCase{2, "(1,2)", 0.0f}));

TEST(ConsensusFork, ShareOfNonRootCladesFoundInTheOtherTree) {
  int n = 4;
  TestTree balanced(n, "((1,2),(3,4))");
  TestTree swapped(n, "((3,4),(2,1))");
  TestTree crossed(n, "((1,3),(2,4))");
  TestTree ladder(n, "(((1,2),3),4)");
  EXPECT_FLOAT_EQ(ConsensusForkIndex(balanced.nodes, swapped.nodes, &n), 1.0f);
  EXPECT_FLOAT_EQ(ConsensusForkIndex(balanced.nodes, crossed.nodes, &n), 0.0f);
  // Of {1,2} and {3,4} the ladder holds only {1,2}: 1/2.
  EXPECT_FLOAT_EQ(ConsensusForkIndex(balanced.nodes, ladder.nodes, &n), 0.5f);
}

}  // namespace
