#include <gtest/gtest.h>

#include <cmath>

#include "scoring/ParsimonyClass.h"
#include "tests/support/MatrixRows.h"
#include "tests/support/TestTree.h"

using testsupport::MakeData;
using testsupport::TestTree;

namespace {

// Character columns below: A = 0011, B = 0101, C (ordered) = 0022,
// D = 0123 (every taxon different), K = 0000 (one state).

TEST(FitIndices, MinimumLengthGivesCIAndRIOfOne) {
  // A and C need their minimum on ((1,2),(3,4)); B needs only 1 as 0001.
  auto data = MakeData({"000", "000", "120", "121"}, {0, 1, 0});
  TestTree tree(4, "((1,2),(3,4))");
  ParsimonyClass pc;
  EXPECT_FLOAT_EQ(pc.FullConsistencyIndex(tree.nodes, data.get()), 1.0f);
  EXPECT_FLOAT_EQ(pc.FullRetentionIndex(tree.nodes, data.get()), 1.0f);
  EXPECT_FLOAT_EQ(pc.FullRescaledCI(tree.nodes, data.get()), 1.0f);
}

TEST(FitIndices, CharacterRulesOfCIAndRI) {
  TestTree tree(4, "((1,2),(3,4))");
  ParsimonyClass pc;
  // A and B: M = 2, G = 4, length 3: CI 2/3, RI 1/2.
  auto ab = MakeData({"00", "01", "10", "11"});
  float ci = pc.FullConsistencyIndex(tree.nodes, ab.get());
  float ri = pc.FullRetentionIndex(tree.nodes, ab.get());
  EXPECT_FLOAT_EQ(ci, 2.0f / 3.0f);
  EXPECT_FLOAT_EQ(ri, 0.5f);
  EXPECT_FLOAT_EQ(pc.FullRescaledCI(tree.nodes, ab.get()), ci * ri);

  // Excluded characters still count.
  ab->ExcludeChr(2);
  EXPECT_FLOAT_EQ(pc.FullConsistencyIndex(tree.nodes, ab.get()), ci);
  EXPECT_FLOAT_EQ(pc.FullRetentionIndex(tree.nodes, ab.get()), ri);

  // D (g = m = 3, 3 steps) leaves RI unchanged; K adds nothing anywhere.
  auto abdk = MakeData({"0000", "0110", "1020", "1130"});
  EXPECT_FLOAT_EQ(pc.FullRetentionIndex(tree.nodes, abdk.get()), ri);
  EXPECT_FLOAT_EQ(pc.FullConsistencyIndex(tree.nodes, abdk.get()), 5.0f / 6.0f);

  // An ordered C enters CI (m 2, 2 steps) but not RI.
  auto abc = MakeData({"000", "010", "102", "112"}, {0, 0, 1});
  EXPECT_FLOAT_EQ(pc.FullRetentionIndex(tree.nodes, abc.get()), ri);
  EXPECT_FLOAT_EQ(pc.FullConsistencyIndex(tree.nodes, abc.get()), 4.0f / 5.0f);
}

TEST(FitIndices, SingleCharacterIndices) {
  auto data = MakeData({"00", "01", "10", "11"});
  TestTree tree(4, "((1,2),(3,4))");
  ParsimonyClass pc;
  int b = 2;
  EXPECT_FLOAT_EQ(pc.SingleChrConsistencyIndex(tree.nodes, &b, data.get()), 0.5f);
  EXPECT_FLOAT_EQ(pc.SingleChrRetentionIndex(tree.nodes, &b, data.get()), 0.0f);
  EXPECT_FLOAT_EQ(pc.SingleChrRescaledCI(tree.nodes, &b, data.get()), 0.0f);
}

struct StratRICase {
  const char* what;
  std::vector<std::string> rows;
  const char* tree;
  float expected;
};

void PrintTo(const StratRICase& k, std::ostream* os) { *os << k.what; }

class StratRetention : public ::testing::TestWithParam<StratRICase> {};

TEST_P(StratRetention, ComparesDebtWithFirstAppearancesAndGaps) {
  const StratRICase& k = GetParam();
  auto data = MakeData(k.rows, {4}, 1);
  TestTree tree(static_cast<int>(k.rows.size()), k.tree);
  ParsimonyClass pc;
  pc.TotalDebt(tree.root(), data.get());
  EXPECT_FLOAT_EQ(pc.SingleChrStratRetentionIndex(tree.nodes, 1, data.get()), k.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StratRetention,
    ::testing::Values(
        // F = 0 + 3 + 1, debt 3.
        StratRICase{"no gaps", {"{01}", "3", "{12}"}, "(1,(2,3))", 0.25f},
        StratRICase{"interval 2 empty", {"0", "3", "1"}, "(1,(2,3))", 1.0f / 3.0f},
        StratRICase{"undated taxon outside F", {"{01}", "3", "{12}", "?"}, "((1,(2,3)),4)", 0.25f},
        // Interval 2 empty; the ancestor 0..1 of a lineage dated 1 adds 0.
        StratRICase{"ancestor rule", {"{01}", "3", "1"}, "(1*,(2,3))", 2.0f / 3.0f},
        StratRICase{"gaps equal F", {"0", "1", "?"}, "((1,2),3)", 0.0f},
        StratRICase{"no dated taxon", {"?", "?", "?"}, "((1,2),3)", 0.0f}));

TEST(FitIndices, EveryIndexIsFiniteWhereADivisorVanishes) {
  TestTree tree(3, "((1,2),3)");
  ParsimonyClass pc;
  // No steps and no minimum: CI 1; maximum equal to minimum: RI 0.
  auto constant = MakeData({"0", "0", "0"});
  EXPECT_FLOAT_EQ(pc.FullConsistencyIndex(tree.nodes, constant.get()), 1.0f);
  EXPECT_FLOAT_EQ(pc.FullRetentionIndex(tree.nodes, constant.get()), 0.0f);
  // A minimum of 1 but no step (state 1 only in an uncertain cell): CI 0.
  auto hidden = MakeData({"0", "{01}", "0"});
  EXPECT_FLOAT_EQ(pc.FullConsistencyIndex(tree.nodes, hidden.get()), 0.0f);
  // No stratigraphic character: StratRI 0, nothing read.
  testing::internal::CaptureStdout();
  float sri = pc.SingleChrStratRetentionIndex(tree.nodes, 0, constant.get());
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(sri, 0.0f);
  for (float v :
       {pc.FullRescaledCI(tree.nodes, constant.get()), pc.FullRescaledCI(tree.nodes, hidden.get())})
    EXPECT_TRUE(std::isfinite(v));
}

}  // namespace
