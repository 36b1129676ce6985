/*
 * Checks the unordered down pass, plain and polymorphic, and the final pass on trees of two to
 * four taxa. Single joins run from a table through RunDown, which prepares the ParsimonyClass
 * fields, runs one pass and reads the root's row back from DATA. The final-pass tests look at
 * internal rows instead, since that pass rewrites the sets the down pass left there. Expected sets
 * are bit masks, and debts are worked out by hand.
 */
#include <gtest/gtest.h>

#include "scoring/ParsimonyClass.h"
#include "tests/support/MatrixRows.h"
#include "tests/support/TestTree.h"

using testsupport::MakeData;
using testsupport::TestTree;

namespace {

struct PassResult {
  float debt;
  unsigned long long set;  // of the root
  bool marked;             // root's working mark
};

// Runs the plain or the polymorphic unordered down pass of character 1.
PassResult RunDown(DATA* data, TestTree& tree, bool poly, float weight = 1.0f) {
  data->SetChrWeight(1, weight);
  ParsimonyClass pc;
  pc.state_sets = data->PassMatrix();
  pc.chr = 1;
  // Debt starts at zero so that the value returned is the charge of this one pass.
  pc.debt = 0.0f;
  NODE* root = tree.root();
  if (poly)
    pc.DownPassUnordPoly(root, data);
  else
    pc.DownPassUnord(root, data);
  return {pc.debt, *data->GetMatrix(root->index, 1), data->GetPolymorph(root->index, 1)};
}

// State n is bit n, so S0 | S1 is 3, and an empty set (0) is what two missing tips leave at their
// parent.
const unsigned long long S0 = 1, S1 = 2, S2 = 4, S3 = 8;

struct JoinCase {
  const char* left;
  const char* right;
  const char* tree;  // over taxa 1 (left) and 2 (right)
  bool poly;         // polymorphic pass
  float debt;
  unsigned long long set;
  bool marked;
};

void PrintTo(const JoinCase& k, std::ostream* os) {
  *os << k.left << " + " << k.right << " on " << k.tree << (k.poly ? " (polymorphic pass)" : "");
}

class UnorderedJoin : public ::testing::TestWithParam<JoinCase> {};

TEST_P(UnorderedJoin, ChargesAndSetsParent) {
  const JoinCase& k = GetParam();
  auto data = MakeData({k.left, k.right});
  TestTree tree(2, k.tree);
  PassResult r = RunDown(data.get(), tree, k.poly);
  EXPECT_FLOAT_EQ(r.debt, k.debt);
  EXPECT_EQ(r.set, k.set);
  EXPECT_EQ(r.marked, k.marked);
}

// In the polymorphic rows, marked sides that share states pay for each state they don't share:
// (012) with (123) shares {1,2} and costs 1 + 1 = 2. Sides that share nothing pay one less than
// their marked states and single states together: (01) with (23) costs 2 + 2 - 1 = 3. An unstarred
// parent takes the shared states, or the union if there are none. A starred tip passes on its own
// set instead, unless it is missing, though the polymorphic pass narrows {01} to the shared {1}.
INSTANTIATE_TEST_SUITE_P(Cases, UnorderedJoin,
                         ::testing::Values(
                             // Plain pass.
                             JoinCase{"0", "1", "(1,2)", false, 1, S0 | S1, false},
                             JoinCase{"?", "2", "(1,2)", false, 0, S2, false},
                             JoinCase{"?", "?", "(1,2)", false, 0, 0, false},
                             JoinCase{"0", "1", "(1*,2)", false, 1, S0, false},
                             JoinCase{"0", "?", "(1*,2)", false, 0, S0, false},
                             JoinCase{"?", "1", "(1*,2)", false, 0, S1, false},
                             JoinCase{"0", "1", "(1*,2*)", false, 1, S0,
                                      false},  // ldesc is ancestor
                             JoinCase{"1", "0", "(1,2*)", false, 1, S0, false},  // rdesc ancestor
                             JoinCase{"{01}", "1", "(1*,2)", false, 0, S0 | S1, false},
                             // Polymorphic pass: the charge table.
                             JoinCase{"{01}", "1", "(1*,2)", true, 0, S1, false},
                             JoinCase{"0", "0", "(1,2)", true, 0, S0, false},
                             JoinCase{"0", "1", "(1,2)", true, 1, S0 | S1, false},
                             JoinCase{"(01)", "1", "(1,2)", true, 1, S1, false},
                             JoinCase{"1", "(01)", "(1,2)", true, 1, S1, false},
                             JoinCase{"(012)", "0", "(1,2)", true, 2, S0, false},
                             JoinCase{"(01)", "2", "(1,2)", true, 2, S0 | S1 | S2, false},
                             JoinCase{"(01)", "(01)", "(1,2)", true, 0, S0 | S1, true},
                             JoinCase{"(01)", "(12)", "(1,2)", true, 2, S1, false},
                             JoinCase{"(01)", "(23)", "(1,2)", true, 3, S0 | S1 | S2 | S3, false},
                             JoinCase{"(012)", "(123)", "(1,2)", true, 2, S1 | S2, true},
                             JoinCase{"(01)", "?", "(1,2)", true, 0, S0 | S1, true},
                             JoinCase{"(01)", "(01)", "(1*,2)", true, 0, S0 | S1, true},
                             JoinCase{"(01)", "2", "(1*,2)", true, 2, S0 | S1, true},
                             JoinCase{"?", "(01)", "(1*,2)", true, 0, S0 | S1, true},
                             JoinCase{"1", "(01)", "(1*,2)", true, 1, S1, false}));

// Neither join shares a state, so there are 2 steps at 2.5 each. The passes agree because the
// {0,1} made by the first join is unmarked and costs 1, not 2, when it meets {2}.
TEST(UnorderedPass, WeightScalesEveryUnsharedJoin) {
  auto data = MakeData({"0", "1", "2"});
  TestTree tree(3, "((1,2),3)");
  EXPECT_FLOAT_EQ(RunDown(data.get(), tree, false, 2.5f).debt, 5.0f);
  EXPECT_FLOAT_EQ(RunDown(data.get(), tree, true, 2.5f).debt, 5.0f);
}

TEST(UnorderedPass, ParentMarkIsReadLikeATaxonMark) {
  // (01) and (01) make a marked {0,1}; joined to 2 it pays k = 2.
  auto data = MakeData({"(01)", "(01)", "2"});
  TestTree tree(3, "((1,2),3)");
  PassResult r = RunDown(data.get(), tree, true);
  // The first join is free, so the whole debt comes from the root. Had the parent's mark been
  // ignored, {0,1} against {2} would cost only 1.
  EXPECT_FLOAT_EQ(r.debt, 2.0f);
  EXPECT_EQ(r.set, S0 | S1 | S2);
  EXPECT_FALSE(r.marked);
}

TEST(UnorderedFinalPass, NodesTakeTheirAncestorsSetWhereItFits) {
  // Node 5 = (1,2) has the down-pass set {0,1}; the root gets {1}.
  auto data = MakeData({"0", "1", "1"});
  TestTree tree(3, "((1,2),3)");
  ParsimonyClass pc;
  pc.state_sets = data->PassMatrix();
  pc.chr = 1;
  pc.debt = 0.0f;
  // The final pass starts from the down-pass sets, so this call has to come first. Node 5 gets
  // {0,1} for one step, and the root then shares {1} with taxon 3 at no cost.
  pc.DownPassUnord(tree.root(), data.get());
  EXPECT_EQ(*data->GetMatrix(5, 1), S0 | S1);
  pc.FinalPassUnord(tree.root(), data.get());
  EXPECT_EQ(*data->GetMatrix(4, 1), S1);
  EXPECT_EQ(*data->GetMatrix(5, 1), S1);
  // Still the single step of the down pass: the final pass changes sets but charges nothing.
  EXPECT_FLOAT_EQ(pc.debt, 1.0f);
}

TEST(UnorderedFinalPass, WidensOrKeepsWhereAncestorDoesNotFit) {
  // ((0,1),(2,2)): root {0,1,2}; the sisters of (0,1) share nothing, so it
  // widens to {0,1,2}; (2,2) keeps {2}; a fixed ancestor keeps its own set.
  auto data = MakeData({"0", "1", "2", "2"});
  TestTree tree(4, "((1,2),(3,4))");
  ParsimonyClass pc;
  int c = 1;
  // With four taxa the root is row 5, (1,2) is row 6 and (3,4) is row 7.
  pc.GetFinalSet(tree.root(), data.get(), &c);
  EXPECT_EQ(*data->GetMatrix(5, 1), S0 | S1 | S2);
  EXPECT_EQ(*data->GetMatrix(6, 1), S0 | S1 | S2);
  EXPECT_EQ(*data->GetMatrix(7, 1), S2);

  TestTree fixed(4, "((1*,2),(3,4))");
  pc.GetFinalSet(fixed.root(), data.get(), &c);
  // The data are the same as above, so the star alone makes the difference: node 6 holds the {0}
  // of taxon 1 where it held {0,1,2} before.
  EXPECT_EQ(*data->GetMatrix(6, 1), S0);
}

}  // namespace
