#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "analysis/CharacterChanges.h"
#include "scoring/ParsimonyClass.h"
#include "tests/support/MatrixRows.h"
#include "tests/support/RandomTree.h"
#include "tests/support/TestTree.h"
#include "tree/TreeStore.h"

using testsupport::MakeData;
using testsupport::MakeRandomTree;
using testsupport::TestTree;

namespace {

using Kind = BranchChanges::Kind;

// (1,(2,(3*,4))): taxon 3 the ancestor of 4. Characters (taxa 1..4):
// c1 0101: down pass {0} at the ancestor's node, {0,1} above it, {0} at
//    the root: 2 steps, changes to 1 on the branches to tips 2 and 4 (the
//    latter from the ancestor).
// c2 0111: {0,1} at the root, {1} above: 1 step, where is ambiguous (the
//    root's two branches), so no change is listed.
// c3 0001: the ancestor holds 0, tip 4 has 1: the change is on the branch
//    from ancestor 3 to tip 4.
// c4 0011: the ancestor holds 1, the node above it 0: the change is on the
//    branch leading to the ancestor.
TEST(CharacterChanges, FourTaxaWithAnAncestorWorkedByHand) {
  auto data = MakeData({"0000", "1100", "0101", "1111"});
  TestTree tree(4, "(1,(2,(3*,4)))");
  ParsimonyClass pc;
  const TreeChanges out = ChangesOnTree(tree.nodes, data.get(), pc);

  struct Want {
    Kind kind;
    std::vector<int> taxa;
    std::vector<std::pair<int, std::pair<int, int>>> changes;  // chr, from, to
  };
  const std::vector<Want> want = {
      {Kind::kTip, {1}, {}},
      {Kind::kClade, {2, 3, 4}, {}},
      {Kind::kTip, {2}, {{1, {0, 1}}}},
      {Kind::kAncestor, {3}, {{4, {0, 1}}}},
      {Kind::kTip, {4}, {{1, {0, 1}}, {3, {0, 1}}}},
  };
  ASSERT_EQ(out.branches.size(), want.size());
  for (std::size_t b = 0; b < want.size(); ++b) {
    SCOPED_TRACE("branch " + std::to_string(b + 1));
    const BranchChanges& got = out.branches[b];
    EXPECT_EQ(got.kind, want[b].kind);
    EXPECT_EQ(got.taxa, want[b].taxa);
    ASSERT_EQ(got.changes.size(), want[b].changes.size());
    for (std::size_t c = 0; c < got.changes.size(); ++c) {
      EXPECT_EQ(got.changes[c].chr, want[b].changes[c].first);
      EXPECT_EQ(got.changes[c].from, 1ULL << want[b].changes[c].second.first);
      EXPECT_EQ(got.changes[c].to, 1ULL << want[b].changes[c].second.second);
    }
  }
  // Steps, CI (least steps 1 each) and RI (most steps 2, 1, 1, 2).
  const float steps[] = {2, 1, 1, 1}, ci[] = {0.5f, 1, 1, 1}, ri[] = {0, 0, 0, 1};
  ASSERT_EQ(out.characters.size(), 4u);
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(out.characters[c].chr, c + 1);
    EXPECT_FLOAT_EQ(out.characters[c].steps, steps[c]) << c + 1;
    EXPECT_FLOAT_EQ(out.characters[c].ci, ci[c]) << c + 1;
    EXPECT_FLOAT_EQ(out.characters[c].ri, ri[c]) << c + 1;
  }
}

// Random unordered and ordered characters with missing, uncertain and
// polymorphic cells on random trees with random ancestors: the steps of the characters
// sum to the morph part of the total debt (unit weights, no stratigraphic
// character), and a character changes unambiguously on no more branches
// than its steps.
TEST(CharacterChanges, StepsSumToTheMorphDebt) {
  std::srand(28);
  const char cells[] = "0123?";
  for (int trial = 0; trial < 100; ++trial) {
    const int n = 4 + trial % 12, nchrs = 8;
    std::vector<std::string> rows;
    for (int t = 0; t < n; ++t) {
      std::string row;
      for (int c = 0; c < nchrs; ++c) {
        if (c == 7 && std::rand() % 4 == 0) {
          row += "(01)";
          continue;
        }
        if (c == 6 && std::rand() % 4 == 0) {
          row += "{12}";
          continue;
        }
        row += cells[std::rand() % (c < 4 ? 3 : 5)];
      }
      rows.push_back(row);
    }
    auto data = MakeData(rows, {0, 0, 1, 0, 1, 0, 0, 0});
    OwnedTree nodes(n);
    MakeRandomTree(nodes.get(), n);
    for (int t = 1; t <= n; ++t)
      if (std::rand() % 3 == 0 && !nodes[t].sister->fixed) nodes[t].fixed = true;
    ParsimonyClass pc;
    const TreeChanges out = ChangesOnTree(nodes.get(), data.get(), pc);
    int nn = n;
    const float debt = pc.TotalDebt(GetRoot(nodes.get(), &nn), data.get());
    SCOPED_TRACE("trial " + std::to_string(trial));
    float sum = 0;
    std::map<int, int> changed;
    for (const BranchChanges& b : out.branches)
      for (const StateChange& c : b.changes) ++changed[c.chr];
    for (const CharacterOnTree& c : out.characters) {
      sum += c.steps;
      EXPECT_LE(changed[c.chr], c.steps) << "character " << c.chr;
    }
    EXPECT_FLOAT_EQ(sum, debt);
    // Every node but the root and the fixed tips leads a branch.
    int fixed = 0;
    for (int t = 1; t <= n; ++t) fixed += nodes[t].fixed ? 1 : 0;
    EXPECT_EQ(static_cast<int>(out.branches.size()), 2 * n - 2 - fixed);
  }
}

TEST(CharacterChanges, StepsUndefinedAtZeroWeight) {
  auto data = MakeData({"00", "01", "10", "11"});
  data->SetChrWeight(2, 0.0f);
  TestTree tree(4, "((1,2),(3,4))");
  ParsimonyClass pc;
  const TreeChanges out = ChangesOnTree(tree.nodes, data.get(), pc);
  ASSERT_EQ(out.characters.size(), 2u);
  EXPECT_FLOAT_EQ(out.characters[0].steps, 1);
  EXPECT_TRUE(std::isnan(out.characters[1].steps));
  EXPECT_TRUE(std::isnan(out.characters[1].ci));
}

}  // namespace
