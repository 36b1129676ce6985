#include <gtest/gtest.h>

#include "scoring/ParsimonyClass.h"
#include "tests/support/CoutCapture.h"
#include "tests/support/MatrixRows.h"
#include "tests/support/TestTree.h"

using testsupport::MakeData;
using testsupport::TestTree;

namespace {

// One stratigraphic character (character 1) and the given cells.
std::unique_ptr<DATA> StratData(const std::vector<std::string>& rows) {
  return MakeData(rows, {4}, 1);
}

TEST(StratDebt, ChargesGhostIntervalsAlongBranches) {
  // A (FA 0), B (FA 3), C (FA 1) on ((A,B),C): 3 at the node of A and B,
  // 0 + 1 at the root.
  auto data = StratData({"0", "3", "1"});
  TestTree tree(3, "((1,2),3)");
  ParsimonyClass pc;
  EXPECT_FLOAT_EQ(pc.GetStratDebt(tree.root(), data.get()), 4.0f);
  EXPECT_EQ(*data->GetFInt(5), 0);
  EXPECT_EQ(*data->GetFInt(4), 0);

  data->SetChrWeight(1, 2.0f);
  EXPECT_FLOAT_EQ(pc.GetStratDebt(tree.root(), data.get()), 8.0f);
}

TEST(StratDebt, SistersOfEqualAgeAddNothing) {
  auto data = StratData({"2", "2"});
  TestTree tree(2, "(1,2)");
  ParsimonyClass pc;
  EXPECT_FLOAT_EQ(pc.GetStratDebt(tree.root(), data.get()), 0.0f);
  EXPECT_EQ(*data->GetFInt(3), 2);
}

struct AncestorCase {
  const char* descendant;  // stratigraphic cell of the other lineage
  float debt;
};

void PrintTo(const AncestorCase& k, std::ostream* os) { *os << "lineage " << k.descendant; }

class FixedAncestor : public ::testing::TestWithParam<AncestorCase> {};

TEST_P(FixedAncestor, ChargesOnlyOutsideTheAncestorsRange) {
  // Ancestor with range 1..2 standing at the root of (ancestor, lineage).
  auto data = StratData({"{12}", GetParam().descendant});
  TestTree tree(2, "(1*,2)");
  ParsimonyClass pc;
  EXPECT_FLOAT_EQ(pc.GetStratDebt(tree.root(), data.get()), GetParam().debt);
}

INSTANTIATE_TEST_SUITE_P(Cases, FixedAncestor,
                         ::testing::Values(AncestorCase{"4", 1}, AncestorCase{"3", 0},
                                           AncestorCase{"2", 0}, AncestorCase{"0", 1},
                                           AncestorCase{"?", 0}));

TEST(StratDebt, FixedAncestorReplacesBothBranchCharges) {
  // ((A*,B),C): A (1..2) ancestor of B (5), C (0): the node adds
  // (5 - 2) - 1 = 2, the root adds 1 - 0 for the node and 0 for C.
  auto data = StratData({"{12}", "5", "0"});
  TestTree fixed(3, "((1*,2),3)");
  ParsimonyClass pc;
  EXPECT_FLOAT_EQ(pc.GetStratDebt(fixed.root(), data.get()), 3.0f);
  TestTree open(3, "((1,2),3)");
  EXPECT_FLOAT_EQ(pc.GetStratDebt(open.root(), data.get()), 5.0f);
}

TEST(StratDebt, UndatedTipMovesParentToItsAncestor) {
  // ((U,D),E): U undated, D dated 3, E dated 1.
  auto data = StratData({"?", "3", "1"});
  TestTree tree(3, "((1,2),3)");
  ParsimonyClass pc;
  pc.DateTree(tree.root(), data.get());
  EXPECT_TRUE(pc.undated);
  EXPECT_EQ(*data->GetFInt(5), 1);
  pc.debt = 0.0f;
  pc.DoStratDebtInt(tree.root(), data.get());
  EXPECT_FLOAT_EQ(pc.debt, 2.0f);

  // The down pass alone dates the parent 3.
  pc.StratDownPassInt(tree.root(), data.get());
  EXPECT_EQ(*data->GetFInt(5), 3);
}

TEST(StratDebt, AllUndatedGivesNoDatesAndNoDebt) {
  auto data = MakeData({"?0", "?1", "?0"}, {4, 0}, 1);
  TestTree tree(3, "((1,2),3)");
  ParsimonyClass pc;
  EXPECT_FLOAT_EQ(pc.GetStratDebt(tree.root(), data.get()), 0.0f);
  EXPECT_EQ(*data->GetFInt(4), -1);
  EXPECT_EQ(*data->GetFInt(5), -1);
}

TEST(StratDebt, WithoutStratigraphicCharacterReportsAndReturnsZero) {
  auto data = MakeData({"0", "3", "1"});
  TestTree tree(3, "((1,2),3)");
  ParsimonyClass pc;
  float d = -1.0f;
  const std::string out = testsupport::Captured([&] {
    d = pc.GetStratDebt(tree.root(), data.get());
    pc.DoStratDebtInt(tree.root(), data.get());
  });
  EXPECT_EQ(d, 0.0f);
  EXPECT_EQ(pc.debt, 0.0f);
  EXPECT_EQ(out, "\n\nNo Stratigraphic Character Present (DateNodes)\n");
}

}  // namespace
