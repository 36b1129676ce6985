/*
 * Checks the scoring of one ordered character, where a change costs the distance between states,
 * on trees small enough to work by hand. A table of cases runs a down pass directly and compares
 * the debt, the root's set and its polymorph mark. Further tests call OrdCombination on bare sets
 * and on three nodes, and run GetFinalSet to see internal nodes settle. The scorer writes node
 * sets into the matrix, so results are read back from its internal rows.
 */
#include <gtest/gtest.h>

#include "scoring/ParsimonyClass.h"
#include "tests/support/MatrixRows.h"
#include "tests/support/TestTree.h"

using testsupport::MakeData;
using testsupport::TestTree;

namespace {

const unsigned long long S0 = 1, S1 = 2, S2 = 4, S3 = 8, S5 = 32;

struct OrdCase {
  std::vector<std::string> rows;
  const char* tree;
  // Picks the pass by hand, not from the rows: the case 0 against 5 runs the polymorphic pass with
  // no polymorphic taxon.
  bool poly;
  float weight;
  // Weighted: 0 against 4 at weight 0.5 gives 2.
  float debt;
  unsigned long long set;  // of the root
  bool marked;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of OrdCase.
void PrintTo(const OrdCase& k, std::ostream* os) {
  for (const std::string& r : k.rows) *os << r << " ";
  *os << "on " << k.tree << (k.poly ? " (polymorphic pass)" : "");
}

class OrderedDown : public ::testing::TestWithParam<OrdCase> {};

TEST_P(OrderedDown, ChargesDistanceAndSetsParent) {
  const OrdCase& k = GetParam();
  auto data = MakeData(k.rows, {1});
  data->SetChrWeight(1, k.weight);
  TestTree tree(static_cast<int>(k.rows.size()), k.tree);
  ParsimonyClass pc;
  // Calling a pass directly means setting its matrix, character and debt first; the pass adds to
  // debt, so it starts at zero.
  pc.state_sets = data->PassMatrix();
  pc.chr = 1;
  pc.debt = 0.0f;
  if (k.poly)
    pc.DownPassOrdPoly(tree.root(), data.get());
  else
    pc.DownPassOrd(tree.root(), data.get());
  EXPECT_FLOAT_EQ(pc.debt, k.debt);
  EXPECT_EQ(*data->GetMatrix(tree.root()->index, 1), k.set);
  EXPECT_EQ(data->GetPolymorph(tree.root()->index, 1), k.marked);
}

// In ((0,3),1) the inner node costs 3 and gets {0,1,2,3}; state 1 lies inside it, so the root is
// {1} at no further cost.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrderedDown,
    ::testing::Values(OrdCase{{"0", "3"}, "(1,2)", false, 1, 3, S0 | S1 | S2 | S3, false},
                      OrdCase{{"0", "3", "1"}, "((1,2),3)", false, 1, 3, S1, false},
                      OrdCase{{"1", "{0123}"}, "(1,2)", false, 1, 0, S1, false},
                      OrdCase{{"2", "5"}, "(1*,2)", false, 1, 3, S2, false},
                      OrdCase{{"{12}", "2"}, "(1*,2)", false, 1, 0, S2, false},
                      OrdCase{{"0", "4"}, "(1,2)", false, 0.5f, 2, 0x1F, false},
                      OrdCase{{"?", "4"}, "(1*,2)", false, 1, 0, 1ULL << 4, false},
                      OrdCase{{"(01)", "1"}, "(1,2)", true, 1, 1, S1, false},
                      OrdCase{{"(01)", "(01)"}, "(1,2)", true, 1, 4, S0 | S1, true},
                      OrdCase{{"(01)", "3"}, "(1,2)", true, 1, 3, S1 | S2 | S3, false},
                      OrdCase{{"(01)", "3"}, "(1*,2)", true, 1, 3, S0 | S1, true},
                      OrdCase{{"0", "5"}, "(1,2)", true, 1, 5, 0x3F, false},
                      // Interleaving operands: the nearest states set the cost, never
                      // below zero.
                      OrdCase{{"{02}", "1"}, "(1,2)", false, 1, 1, S0 | S1 | S2, false},
                      OrdCase{{"1", "{05}"}, "(1,2)", false, 1, 1, S0 | S1, false}));

TEST(OrderedCombination, MissingOperandGivesTheOtherSet) {
  auto data = MakeData({"1", "3"}, {1});
  ParsimonyClass pc;
  pc.state_sets = data->PassMatrix();
  pc.chr = 1;
  EXPECT_EQ(pc.OrdCombination(0ULL, S3, data.get()), S3);
  EXPECT_EQ(pc.OrdCombination(S1, 0ULL, data.get()), S1);
  EXPECT_EQ(pc.OrdCombination(S1, S3, data.get()), S1 | S2 | S3);
  // A set with no state up to max_obs_state (4 here) counts as missing.
  EXPECT_EQ(pc.OrdCombination(S5, S1 | S2, data.get()), S1 | S2);
}

TEST(OrderedCombination, MedianOfThree) {
  auto data = MakeData({"0", "2", "5"}, {1});
  ParsimonyClass pc;
  pc.state_sets = data->PassMatrix();
  pc.chr = 1;
  TestTree tree(3, "((1,2),3)");
  // State 2 is nearest to 0, 2 and 5 together: 2+0+3 = 5 steps, against 7 from state 0.
  EXPECT_EQ(pc.OrdCombination(&tree[1], &tree[2], &tree[3], data.get()), S2);
}

// The down and final passes of character 1 on the tree; the debt they add.
float FinalPassDebt(DATA* data, TestTree& tree) {
  ParsimonyClass pc;
  int c = 1;
  pc.debt = 0.0f;
  pc.GetFinalSet(tree.root(), data, &c);
  return pc.debt;
}

TEST(OrderedFinalPass, MovesNodesTowardsTheirAncestor) {
  // ((0,2),2): node (0,2) has down-pass set {0,1,2}, the root {2}; the
  // final set of the node is {2}, the root keeps its set.
  auto data = MakeData({"0", "2", "2"}, {1});
  TestTree tree(3, "((1,2),3)");
  EXPECT_FLOAT_EQ(FinalPassDebt(data.get(), tree), 2.0f);
  EXPECT_EQ(*data->GetMatrix(4, 1), S2);
  EXPECT_EQ(*data->GetMatrix(5, 1), S2);
}

TEST(OrderedFinalPass, LeavesNodeEqualToItsAncestor) {
  // (((1,1),3),1): node (1,1) has {1}, as has the root; it stays {1}.
  auto data = MakeData({"1", "1", "3", "1"}, {1});
  TestTree tree(4, "(((1,2),3),4)");
  // Joining {1} with 3 costs 2 and gives {1,2,3}; the last tip adds nothing, and the final pass
  // narrows that node to {1}.
  EXPECT_FLOAT_EQ(FinalPassDebt(data.get(), tree), 2.0f);
  EXPECT_EQ(*data->GetMatrix(5, 1), S1);
  EXPECT_EQ(*data->GetMatrix(6, 1), S1);
  EXPECT_EQ(*data->GetMatrix(7, 1), S1);
}

}  // namespace
