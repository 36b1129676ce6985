#include <gtest/gtest.h>

#include "scoring/ParsimonyClass.h"
#include "tests/support/CoutCapture.h"
#include "tests/support/MatrixRows.h"
#include "tests/support/TestTree.h"

using testsupport::MakeData;
using testsupport::TestTree;

namespace {

// Characters: 1 stratigraphic, 2 unordered, 3 ordered, 4 unordered with a
// polymorphic taxon, 5 constant.
std::unique_ptr<DATA> MixedData() {
  return MakeData({"00020", "31030", "1131?", "2(01)000"}, {4, 0, 1, 0, 0}, 1);
}

TEST(TotalDebt, SumsMorphAndStratDebt) {
  auto data = MixedData();
  TestTree tree(4, "(((1,2),3),4)");
  ParsimonyClass pc;
  // Strat: node (1,2) 0 adds 3, node ((1,2),3) 0 adds 1, root 0 adds 2.
  // Chr 2: {0},{1},{1},(01) -> 1 + 0 + 0 (polymorphic pass, marked (01)
  // shares {1}: k - 1 = 1) = 2. Chr 3: 0,0,3,0 -> 3. Chr 4: 2,3,1,0 -> 3.
  EXPECT_FLOAT_EQ(pc.TotalDebt(tree.root(), data.get()), 6.0f + 2.0f + 3.0f + 3.0f);
  EXPECT_FLOAT_EQ(pc.debt, 14.0f);
  EXPECT_FLOAT_EQ(pc.TotalDebt(tree.root(), data.get()), 14.0f) << "same value twice";

  data->ExcludeChr(1);
  EXPECT_FLOAT_EQ(pc.TotalDebt(tree.root(), data.get()), 8.0f);
  data->IncludeChr(1);
  EXPECT_FLOAT_EQ(pc.TotalDebt(tree.root(), data.get()), 14.0f);

  for (int c = 1; c <= 5; ++c) data->ExcludeChr(c);
  EXPECT_FLOAT_EQ(pc.TotalDebt(tree.root(), data.get()), 0.0f);
}

TEST(TotalDebt, WeightsMultiplyEachCharacter) {
  auto data = MixedData();
  data->SetChrWeight(1, 0.5f);
  data->SetChrWeight(3, 2.5f);
  TestTree tree(4, "(((1,2),3),4)");
  ParsimonyClass pc;
  EXPECT_FLOAT_EQ(pc.TotalDebt(tree.root(), data.get()), 3.0f + 2.0f + 7.5f + 3.0f);
}

TEST(TotalDebt, LeavesNoWorkingMarks) {
  auto data = MakeData({"(01)", "(01)", "(01)", "2"});
  TestTree tree(4, "(((1,2),3),4)");
  ParsimonyClass pc;
  // The final sets leave the marks of the polymorphic pass behind...
  pc.MakeFullFS(tree.nodes, data.get());
  EXPECT_TRUE(data->GetPolymorph(6, 1));
  // ...and TotalDebt clears every internal row.
  pc.TotalDebt(tree.root(), data.get());
  for (int i = 5; i <= 7; ++i) EXPECT_FALSE(data->GetPolymorph(i, 1)) << i;
  for (int t = 1; t <= 3; ++t) EXPECT_TRUE(data->GetPolymorph(t, 1)) << t;
}

TEST(TotalDebt, OnlyTheDesignatedStratigraphicCharacterAddsStratDebt) {
  // Characters 1 and 2 both carry the stratigraphic type; 1 is designated.
  auto data = MakeData({"00", "35", "13"}, {4, 4}, 1);
  TestTree tree(3, "((1,2),3)");
  ParsimonyClass pc;
  EXPECT_FLOAT_EQ(pc.TotalDebt(tree.root(), data.get()), 4.0f);
}

TEST(TotalDebt, StratTypeWithoutDesignationReportsAndAddsNothing) {
  auto data = MakeData({"01", "31", "10"}, {4, 0});
  TestTree tree(3, "((1,2),3)");
  ParsimonyClass pc;
  float d = -1.0f;
  const std::string out = testsupport::Captured([&] { d = pc.TotalDebt(tree.root(), data.get()); });
  EXPECT_FLOAT_EQ(d, 1.0f);
  EXPECT_EQ(out, "\n\nNo Stratigraphic Character Present (DateNodes)\n");
}

TEST(TotalDebt, FixedTipsAreAncestorsInBothParts) {
  // ((A*,B),C): A {0}, B {1}, C {0}: the node carries A's {0}: 1 step;
  // strat: A 1..2 ancestor of B (4) adds 1, root adds 1.
  auto data = MakeData({"{12}0", "41", "00"}, {4, 0}, 1);
  TestTree fixed(3, "((1*,2),3)");
  ParsimonyClass pc;
  EXPECT_FLOAT_EQ(pc.TotalDebt(fixed.root(), data.get()), 1.0f + 2.0f);
  EXPECT_EQ(*data->GetMatrix(5, 2), 1ULL);
  EXPECT_EQ(*data->GetFInt(5), 1);
}

TEST(TotalDebt, ScoresAPartialTree) {
  // Taxa 1..3 of 4 hang below the root; taxon 4 is not in the tree.
  auto data = MakeData({"0", "1", "1", "5"});
  TestTree tree(4, "((1,2),3)");
  ParsimonyClass pc;
  EXPECT_FLOAT_EQ(pc.TotalDebt(tree.root(), data.get()), 1.0f);
}

}  // namespace
