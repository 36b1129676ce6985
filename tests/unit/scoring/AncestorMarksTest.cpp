// What fixing a tip as an ancestor does to the debt, the two facts the
// ancestor walks' bound rests on: the strat debt falls by the tip's own
// saving whatever else is fixed (TipStratSavings), and a character's count
// never falls when a tip of one state or a missing cell is fixed, and
// falls by at most one step (unordered) or the width of the cell (ordered)
// when an uncertain one is. Random trees, matrices and marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/DATA.h"
#include "scoring/ParsimonyClass.h"
#include "tests/support/MatrixRows.h"
#include "tests/support/RandomTree.h"
#include "tests/support/TestTree.h"
#include "tree/NODE.h"
#include "tree/OwnedTree.h"
#include "tree/TreeStore.h"

namespace {

// The cell symbol of state s (0-9, then A..).
char Symbol(int s) { return static_cast<char>(s < 10 ? '0' + s : 'A' + (s - 10)); }

// A cell of a character of ns states: missing, one state or, with
// uncertain cells, a run of two or three states ("{..}").
std::string RandomCell(int ns, bool uncertain) {
  const int roll = std::rand() % 10;
  if (roll == 0) return "?";
  const int lo = std::rand() % ns;
  if (!uncertain || roll > 3 || lo + 1 >= ns) return std::string(1, Symbol(lo));
  const int hi = std::min(ns - 1, lo + 1 + std::rand() % 2);
  std::string cell = "{";
  for (int s = lo; s <= hi; ++s) cell += Symbol(s);
  return cell + "}";
}

// A stratigraphic cell: undated now and then, else a range within 0..7.
std::string RandomRange() {
  if (std::rand() % 7 == 0) return "?";
  const int first = std::rand() % 8;
  const int last = std::min(7, first + std::rand() % 4);
  if (first == last) return std::string(1, Symbol(first));
  return "{" + std::string(1, Symbol(first)) + Symbol(last) + "}";
}

struct RandomCase {
  std::unique_ptr<DATA> data;
  OwnedTree tree;
  int n;
  int nchrs;  // morphological characters 1..nchrs; the last one is strat
};

// n taxa, nchrs morphological characters (every third ordered), one
// stratigraphic character after them, and a random tree.
RandomCase MakeCase(unsigned seed, int n, int nchrs, bool uncertain) {
  std::srand(seed);
  std::vector<int> types;
  std::vector<int> states;
  for (int c = 0; c < nchrs; ++c) {
    types.push_back(c % 3 == 2 ? 1 : 0);
    states.push_back(2 + std::rand() % 4);
  }
  types.push_back(4);
  std::vector<std::string> rows(n);
  for (int t = 0; t < n; ++t) {
    for (int c = 0; c < nchrs; ++c) rows[t] += RandomCell(states[c], uncertain);
    rows[t] += RandomRange();
  }
  RandomCase k{testsupport::MakeData(rows, types, nchrs + 1), OwnedTree(n), n, nchrs};
  testsupport::MakeRandomTree(k.tree, n);
  return k;
}

// Fixes a random set of tips, never two sisters.
void RandomMarks(NODE* tree, int n) {
  for (int t = 1; t <= n; ++t) tree[t].Unfix();
  for (int t = 1; t <= n; ++t)
    if (std::rand() % 3 == 0 && !(tree[t].sister->tip && tree[t].sister->fixed)) tree[t].Fix();
}

bool CanFix(NODE* tree, int t) {
  return !tree[t].fixed && !(tree[t].sister->tip && tree[t].sister->fixed);
}

TEST(AncestorMarks, StratDebtFallsByEachFixedTipsOwnSaving) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(seed);
    RandomCase k = MakeCase(seed, 4 + static_cast<int>(seed % 14), 1, false);
    DATA* data = k.data.get();
    int n = k.n;
    NODE* root = GetRoot(k.tree, &n);
    ParsimonyClass pc;
    const float none = pc.GetStratDebt(root, data);
    std::vector<int> dates(data->GetFInt(0), data->GetFInt(0) + 2 * n);
    // The rows' dates are put back as they were: spoil them first.
    for (int i = n + 1; i < 2 * n; ++i) data->SetFInt(i, 99);
    std::vector<float> save(static_cast<size_t>(n) + 1, -1.0f);
    pc.TipStratSavings(root, data, save.data());
    for (int i = n + 1; i < 2 * n; ++i) EXPECT_EQ(*data->GetFInt(i), 99);
    for (int i = n + 1; i < 2 * n; ++i) data->SetFInt(i, dates[i]);
    for (int round = 0; round < 20; ++round) {
      RandomMarks(k.tree, n);
      float expected = none;
      for (int t = 1; t <= n; ++t)
        if (k.tree[t].fixed) expected -= save[t];
      EXPECT_EQ(pc.GetStratDebt(root, data), expected);
    }
  }
}

// One character's count on the tree as it stands (weight 1).
float Count(ParsimonyClass& pc, NODE* tree, DATA* data, int c) {
  return pc.SingleChrDebt(tree, data, &c);
}

TEST(AncestorMarks, FixingATipLowersACountOnlyThroughAnUncertainCell) {
  int lowered = 0;
  for (unsigned seed = 1; seed <= 80; ++seed) {
    SCOPED_TRACE(seed);
    const bool uncertain = seed % 2 == 0;
    RandomCase k = MakeCase(seed, 4 + static_cast<int>(seed % 12), 9, uncertain);
    DATA* data = k.data.get();
    const int n = k.n;
    ParsimonyClass pc;
    for (int round = 0; round < 8; ++round) {
      RandomMarks(k.tree, n);
      for (int t = 1; t <= n; ++t) {
        if (!CanFix(k.tree, t)) continue;
        for (int c = 1; c <= k.nchrs; ++c) {
          const unsigned long long cell = *data->GetMatrix(t, c);
          double allowed = 0.0;
          if (__builtin_popcountll(cell) >= 2)
            allowed = *data->GetChrType(c) == 1 ? 63 - __builtin_clzll(cell) - __builtin_ctzll(cell)
                                                : 1.0;
          const float before = Count(pc, k.tree, data, c);
          k.tree[t].Fix();
          const float after = Count(pc, k.tree, data, c);
          k.tree[t].Unfix();
          EXPECT_GE(after, before - allowed) << "tip " << t << " character " << c;
          if (after < before) ++lowered;
        }
      }
    }
  }
  // The uncertain cells do lower counts: the allowance is needed.
  EXPECT_GT(lowered, 0);
}

// The smallest cases where fixing an uncertain tip lowers the count: tip 1
// {0,1} beside tip 2 at its parent, tip 3 on the other side of the root.
// Unfixed, the parent takes the shared state (or the span towards tip 2)
// and the root pays for tip 3; fixed, the parent keeps the whole cell and
// tip 3 finds its state in it. Under exact parsimony with the parent held
// to a state of the cell the counts would be equal. The polymorphic rule
// lowers counts too (the last case: tips 1 and 2 "(12)", tip 3 "(01)";
// the charges of marked sets subtract); no allowance is derived for it,
// and with such a character scored the walks' bound is off.
TEST(AncestorMarks, AnUncertainTipFixedCanLowerItsCount) {
  struct Case {
    const char* cells[3];
    int type;
    const char* free;
    const char* held;
    float unfixed;
    float fixed;
  };
  const Case cases[] = {{{"{01}", "0", "1"}, 0, "((1,2),3)", "((1*,2),3)", 1.0f, 0.0f},
                        {{"{01}", "3", "0"}, 1, "((1,2),3)", "((1*,2),3)", 3.0f, 2.0f},
                        {{"(12)", "(12)", "(01)"}, 0, "((3,1),2)", "((3,1*),2)", 3.0f, 2.0f}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.held);
    auto data = testsupport::MakeData({k.cells[0], k.cells[1], k.cells[2]}, {k.type});
    ParsimonyClass pc;
    testsupport::TestTree free(3, k.free);
    testsupport::TestTree held(3, k.held);
    EXPECT_EQ(Count(pc, free.nodes, data.get(), 1), k.unfixed);
    EXPECT_EQ(Count(pc, held.nodes, data.get(), 1), k.fixed);
  }
}

}  // namespace
