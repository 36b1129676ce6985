#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "analysis/CharacterChanges.h"
#include "analysis/StateReconstruction.h"
#include "data/DATA.h"
#include "data/StateSet.h"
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

// n random rows of eight characters (types 0 0 1 0 1 0 0 0): states 0-2,
// then 0-3 and missing, character 7 with uncertain cells, 8 with
// polymorphic ones.
std::vector<std::string> RandomRows(int n) {
  const char cells[] = "0123?";
  std::vector<std::string> rows;
  for (int t = 0; t < n; ++t) {
    std::string row;
    for (int c = 0; c < 8; ++c) {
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
  return rows;
}
const std::vector<int> kRandomTypes = {0, 0, 1, 0, 1, 0, 0, 0};

// A random tree of n taxa with random ancestors.
OwnedTree RandomTreeWithAncestors(int n) {
  OwnedTree nodes(n);
  MakeRandomTree(nodes.get(), n);
  for (int t = 1; t <= n; ++t)
    if (std::rand() % 3 == 0 && !nodes[t].sister->fixed && !std::getenv("NOFIX"))
      nodes[t].fixed = true;
  return nodes;
}

// ACCTRAN and DELTRAN on (1,(2,(3,4))) and on (1,(2,(3*,4))), worked by
// hand with Sankoff's costs. Characters (taxa 1..4):
// c1 0101 unordered: on the plain tree 2 steps either as a gain on the
//    clade (2,3,4) and a reversal in 3 (ACCTRAN) or two gains, in 2 and 4
//    (DELTRAN); with ancestor 3 (held to 0) only the two gains remain.
// c2 0212 ordered: the root's best states are 0, 1, 2 (it takes 0); the
//    clade (2,3,4) then is best at 1 or 2: ACCTRAN takes 2 (0->2 on its
//    branch, 2->1 in tip 3), DELTRAN 1 (0->1, then 1->2 in tips 2 and 4).
//    With ancestor 3 (held to 1) the clade can only be 1.
// c3 0011 unordered: unambiguous, on the branch to (3,4) or to ancestor 3:
//    a synapomorphy either way.
// The unambiguous changes are the autapomorphies and synapomorphies; the
// rest are ambiguous, whatever a resolution makes of them.
TEST(CharacterChanges, AcctranAndDeltranWorkedByHand) {
  using Res = ChangeResolution;
  using A = Apomorphy;
  struct Change {
    int chr, from, to;
    A apomorphy;
  };
  struct Branch {
    std::vector<int> taxa;
    std::vector<Change> changes;
  };
  const A amb = A::kNone, aut = A::kAutapomorphy, syn = A::kSynapomorphy;
  const struct {
    const char* tree;
    Res resolution;
    std::vector<Branch> branches;
  } cases[] = {
      {"(1,(2,(3,4)))",
       Res::kAcctran,
       {{{1}, {}},
        {{2, 3, 4}, {{1, 0, 1, amb}, {2, 0, 2, amb}}},
        {{2}, {}},
        {{3, 4}, {{3, 0, 1, syn}}},
        {{3}, {{1, 1, 0, amb}, {2, 2, 1, amb}}},
        {{4}, {}}}},
      {"(1,(2,(3,4)))",
       Res::kDeltran,
       {{{1}, {}},
        {{2, 3, 4}, {{2, 0, 1, amb}}},
        {{2}, {{1, 0, 1, amb}, {2, 1, 2, amb}}},
        {{3, 4}, {{3, 0, 1, syn}}},
        {{3}, {}},
        {{4}, {{1, 0, 1, amb}, {2, 1, 2, amb}}}}},
  };
  std::vector<std::decay_t<decltype(cases[0])>> all(std::begin(cases), std::end(cases));
  // With ancestor 3 both resolutions agree.
  for (Res r : {Res::kAcctran, Res::kDeltran}) {
    all.push_back({"(1,(2,(3*,4)))",
                   r,
                   {{{1}, {}},
                    {{2, 3, 4}, {{2, 0, 1, amb}}},
                    {{2}, {{1, 0, 1, aut}, {2, 1, 2, aut}}},
                    {{3}, {{3, 0, 1, syn}}},
                    {{4}, {{1, 0, 1, aut}, {2, 1, 2, aut}}}}});
  }
  for (const auto& c : all) {
    SCOPED_TRACE(std::string(c.tree) + (c.resolution == Res::kAcctran ? " ACCTRAN" : " DELTRAN"));
    auto data = MakeData({"000", "120", "011", "121"}, {0, 1, 0});
    TestTree tree(4, c.tree);
    ParsimonyClass pc;
    const TreeChanges out = ChangesOnTree(tree.nodes, data.get(), pc, c.resolution);
    ASSERT_EQ(out.branches.size(), c.branches.size());
    for (std::size_t b = 0; b < c.branches.size(); ++b) {
      SCOPED_TRACE("branch " + std::to_string(b + 1));
      const BranchChanges& got = out.branches[b];
      EXPECT_EQ(got.taxa, c.branches[b].taxa);
      ASSERT_EQ(got.changes.size(), c.branches[b].changes.size());
      for (std::size_t k = 0; k < got.changes.size(); ++k) {
        const Change& want = c.branches[b].changes[k];
        EXPECT_EQ(got.changes[k].chr, want.chr);
        EXPECT_EQ(got.changes[k].from, 1ULL << want.from);
        EXPECT_EQ(got.changes[k].to, 1ULL << want.to);
        EXPECT_EQ(ApomorphyOf(got, got.changes[k]), want.apomorphy) << "character " << want.chr;
      }
    }
    const float steps[] = {2, 3, 1};
    ASSERT_EQ(out.characters.size(), 3u);
    for (int k = 0; k < 3; ++k) {
      EXPECT_TRUE(out.characters[k].resolved);
      EXPECT_FLOAT_EQ(out.characters[k].steps, steps[k]);
    }
  }
}

// Random unordered and ordered characters with missing, uncertain and
// polymorphic cells on random trees with random ancestors: the steps of the characters
// sum to the morph part of the total debt (unit weights, no stratigraphic
// character), and a character changes unambiguously on no more branches
// than its steps.
TEST(CharacterChanges, StepsSumToTheMorphDebt) {
  std::srand(28);
  for (int trial = 0; trial < 100; ++trial) {
    const int n = 4 + trial % 12;
    auto data = MakeData(RandomRows(n), kRandomTypes);
    OwnedTree nodes = RandomTreeWithAncestors(n);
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

// The same random data under ACCTRAN and DELTRAN: a resolved character's
// changes add up to its steps (a change of an ordered character counts its
// distance), every unambiguous change is among them, and every character
// without polymorphic taxa is resolved unless an ancestor's cell is
// uncertain. A character left unresolved keeps its unambiguous changes.
TEST(CharacterChanges, ResolutionsAreMostParsimoniousAndKeepTheUnambiguousChanges) {
  std::srand(29);
  for (int trial = 0; trial < 100; ++trial) {
    const int n = 4 + trial % 12;
    const std::vector<std::string> rows = RandomRows(n);
    auto data = MakeData(rows, kRandomTypes);
    OwnedTree nodes = RandomTreeWithAncestors(n);
    bool uncertain_ancestor = false, polymorphic = false;
    for (const std::string& row : rows) polymorphic |= row.find('(') != std::string::npos;
    for (int t = 1; t <= n; ++t)
      uncertain_ancestor |= nodes[t].fixed && rows[t - 1].find('{') != std::string::npos;
    ParsimonyClass pc;
    const TreeChanges plain = ChangesOnTree(nodes.get(), data.get(), pc);
    auto ordered = [](int chr) { return chr == 3 || chr == 5; };
    for (ChangeResolution r : {ChangeResolution::kAcctran, ChangeResolution::kDeltran}) {
      SCOPED_TRACE("trial " + std::to_string(trial) +
                   (r == ChangeResolution::kAcctran ? " ACCTRAN" : " DELTRAN"));
      const TreeChanges out = ChangesOnTree(nodes.get(), data.get(), pc, r);
      ASSERT_EQ(out.branches.size(), plain.branches.size());
      // An unambiguous change is in every most parsimonious
      // reconstruction, with its states in the sets listed.
      for (std::size_t b = 0; b < out.branches.size(); ++b) {
        for (const StateChange& u : plain.branches[b].changes) {
          bool found = false;
          for (const StateChange& c : out.branches[b].changes)
            found |= c.chr == u.chr && c.unambiguous && (c.from & u.from) && (c.to & u.to);
          EXPECT_TRUE(found) << "character " << u.chr << " branch " << b + 1;
        }
      }
      for (const CharacterOnTree& c : out.characters) {
        // Characters 1-6 have no polymorphic taxa and no uncertain cells.
        const bool expected =
            c.chr <= 6 || (c.chr == 7 && !uncertain_ancestor) || (c.chr == 8 && !polymorphic);
        if (c.chr != 7 || expected) {
          EXPECT_EQ(c.resolved, expected) << "character " << c.chr;
        }
        if (!c.resolved) continue;
        // A change of an ordered character (3, 5) is as many steps as
        // the states are apart, of an unordered one a single step.
        int want = 0;
        for (const BranchChanges& b : out.branches)
          for (const StateChange& ch : b.changes)
            if (ch.chr == c.chr)
              want += ordered(c.chr)
                          ? std::abs(state_set::LowState(ch.from) - state_set::LowState(ch.to))
                          : 1;
        EXPECT_FLOAT_EQ(static_cast<float>(want), c.steps) << "character " << c.chr;
      }
    }
  }
}

// Small random trees with ancestors, every assignment of states to the
// internal nodes tried: a plain character's unambiguous changes are listed
// on exactly the branches whose ends' states over all the most parsimonious
// assignments are apart, with those states (characters 1-6 have no
// uncertain cells: a tip keeps its state, or takes its parent's when
// missing), and every ACCTRAN and DELTRAN
// reconstruction is as short as the best assignment.
TEST(CharacterChanges, UnambiguousChangesAgainstEveryAssignment) {
  std::srand(30);
  for (int trial = 0; trial < 60; ++trial) {
    const int n = 4 + trial % 3;
    const std::vector<std::string> rows = RandomRows(n);
    auto data = MakeData(rows, kRandomTypes);
    OwnedTree nodes = RandomTreeWithAncestors(n);
    ParsimonyClass pc;
    const TreeChanges plain = ChangesOnTree(nodes.get(), data.get(), pc);
    for (int chr = 1; chr <= 6; ++chr) {
      SCOPED_TRACE("trial " + std::to_string(trial) + " character " + std::to_string(chr));
      const bool ordered = chr == 3 || chr == 5;
      const int k = *data->GetNStates(chr);
      auto cell = [&](int t) {
        const unsigned long long c = data->PassMatrix()[t][chr] & state_set::StatesBelow(k);
        return c == 0 ? state_set::StatesBelow(k) : c;
      };
      auto distance = [&](int a, int b) { return ordered ? std::abs(a - b) : (a != b ? 1 : 0); };
      // Every internal assignment, fixed tips held to their nodes; a free
      // tip takes the state its cell allows nearest to its parent's.
      std::vector<int> state(static_cast<std::size_t>(2 * n), 0);
      int best = 1 << 30;
      std::vector<unsigned long long> sets(static_cast<std::size_t>(2 * n), 0);
      std::vector<int> tip_state(static_cast<std::size_t>(n + 1), 0);
      for (long code = 0, total = std::lround(std::pow(k, n - 1)); code < total; ++code) {
        long c = code;
        bool allowed = true;
        for (int v = n + 1; v < 2 * n; ++v) {
          state[v] = static_cast<int>(c % k);
          c /= k;
          for (NODE* child : {nodes[v].ldesc, nodes[v].rdesc})
            if (child->tip && child->fixed && !(cell(child->index) & (1ULL << state[v])))
              allowed = false;
        }
        if (!allowed) continue;
        int cost = 0;
        for (int v = 1; v < 2 * n; ++v) {
          if (nodes[v].anc == nullptr) continue;
          const int up = state[nodes[v].anc->index];
          if (v > n) {
            cost += distance(up, state[v]);
            continue;
          }
          if (nodes[v].fixed) {
            tip_state[v] = up;
            continue;
          }
          int near = -1;
          for (int s = 0; s < k; ++s)
            if ((cell(v) & (1ULL << s)) && (near < 0 || distance(up, s) < distance(up, near)))
              near = s;
          tip_state[v] = near;
          cost += distance(up, near);
        }
        if (cost > best) continue;
        if (cost < best) std::fill(sets.begin(), sets.end(), 0ULL);
        best = cost;
        for (int v = 1; v < 2 * n; ++v) sets[v] |= 1ULL << (v <= n ? tip_state[v] : state[v]);
      }
      for (const BranchChanges& b : plain.branches) {
        const unsigned long long from = sets[nodes[b.node].anc->index], to = sets[b.node];
        const StateChange* listed = nullptr;
        for (const StateChange& c : b.changes)
          if (c.chr == chr) listed = &c;
        if ((from & to) == 0) {
          ASSERT_NE(listed, nullptr) << "branch to " << b.node;
          EXPECT_EQ(listed->from, from) << "branch to " << b.node;
          EXPECT_EQ(listed->to, to) << "branch to " << b.node;
        } else {
          EXPECT_EQ(listed, nullptr) << "branch to " << b.node;
        }
      }
      for (bool accelerate : {true, false})
        EXPECT_EQ(ReconstructStates(nodes.get(), data.get(), chr, ordered, accelerate).steps, best);
    }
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
