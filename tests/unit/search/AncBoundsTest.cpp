// Quick estimates of what fixing a tip gains, and the debt ceiling built
// from them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "SwapTestUtil.h"
#include "scoring/ParsimonyClass.h"
#include "tree/TreeStore.h"

using swaptest::Describe;
using swaptest::MakeData;
using swaptest::ParseTree;

namespace {

struct StratCase {
  int ft, lt, fs;
  float weight;
  float expected;
};

// Tip 1 against its sister tip 2 on (3,(1,2)); the ranges are written
// straight into the interval arrays.
TEST(AncBounds, StratSavingsIsTheSisterGapTheRangeFills) {
  const StratCase cases[] = {
      {2, 4, 7, 1.0f, 3.0f},   // whole range fills the gap: 4 - 2 + 1
      {2, 4, 3, 1.0f, 1.0f},   // sister appears inside the range: 3 - 2
      {2, 4, 5, 1.0f, 3.0f},   // sister right after the range
      {2, 4, 2, 1.0f, 0.0f},   // same first interval: nothing
      {2, 4, 1, 1.0f, 0.0f},   // sister older: nothing
      {2, 4, 7, 2.0f, 6.0f},   // weighted intervals
      {2, 4, -1, 1.0f, 0.0f},  // undated sister
  };
  for (const StratCase& c : cases) {
    auto data = MakeData({"0", "0", "0"}, {}, {{0, 5}, {0, 5}, {0, 5}});
    data->SetChrWeight(data->GetStratChr(), c.weight);
    data->SetFInt(1, c.ft);
    data->SetLInt(1, c.lt);
    data->SetFInt(2, c.fs);
    HeuristicSearchClass search(data->GetNTaxa());
    auto tree = ParseTree(3, "(3,(1,2))");
    float out = -7.0f;
    search.QuickStratSavings(&tree.get()[1], data.get(), &out);
    EXPECT_EQ(out, c.expected) << c.ft << "-" << c.lt << " vs " << c.fs << " w" << c.weight;
  }
}

TEST(AncBounds, StratSavingsAgainstAnInternalSister) {
  auto data = MakeData({"0", "0", "0"}, {}, {{0, 1}, {4, 4}, {4, 4}});
  HeuristicSearchClass search(data->GetNTaxa());
  auto tree = ParseTree(3, "(3,(1,2))");
  // Tip 3's sister is node 5; its date is whatever the last dating left.
  data->SetFInt(3, 0);
  data->SetLInt(3, 1);
  data->SetFInt(5, 6);
  float out = 0.0f;
  search.QuickStratSavings(&tree.get()[3], data.get(), &out);
  EXPECT_EQ(out, 2.0f);
}

struct MorphCase {
  const char* what;
  int type;
  unsigned long long tip;     // state set of tip 1
  unsigned long long parent;  // final set of node 5, the parent of tip 1
  float weight;
  bool included;
  float expected;
};

// One character at a time: tip 1 of (3,(1,2)) against the final set of its
// parent, written into the working row.
TEST(AncBounds, MorphDebtChargesDisjointSetsByType) {
  const unsigned long long s0 = 1, s1 = 2, s2 = 4, s3 = 8, s4 = 16;
  const MorphCase cases[] = {
      {"unordered shared state", 0, s0 | s1, s1 | s2, 1.0f, true, 0.0f},
      {"unordered disjoint", 0, s1, s0, 1.5f, true, 1.5f},
      {"ordered tip above parent", 1, s4, s1 | s2, 1.0f, true, 2.0f},
      {"ordered tip above parent, weighted", 1, s4, s1 | s2, 0.5f, true, 1.0f},
      {"ordered tip below parent", 1, s0, s3 | s4, 1.0f, true, 3.0f},
      {"ordered shared state", 1, s1 | s2, s2, 1.0f, true, 0.0f},
      {"missing tip cell", 0, 0, s1, 1.0f, true, 0.0f},
      {"excluded character", 0, s1, s0, 1.0f, false, 0.0f},
      {"other type", 2, s1, s0, 1.0f, true, 0.0f},
  };
  for (const MorphCase& c : cases) {
    auto data = MakeData({"0", "0", "0"});
    data->SetMatrix(1, 1, c.tip);
    data->SetMatrix(2, 1, s4);  // five states in the character
    data->SetChrType(1, c.type);
    data->MakeNStates();
    data->SetMatrix(5, 1, c.parent);
    data->SetChrWeight(1, c.weight);
    if (!c.included) data->ExcludeChr(1);
    HeuristicSearchClass search(data->GetNTaxa());
    auto tree = ParseTree(3, "(3,(1,2))");
    float out = -7.0f;
    search.QuickMorphDebt(&tree.get()[1], data.get(), &out);
    EXPECT_EQ(out, c.expected) << c.what;
  }
}

TEST(AncBounds, MorphDebtSkipsSingleStateAndStratCharacters) {
  // Character 1 has one state; character 2 is the stratigraphic one.
  auto data = MakeData({"0", "0", "0"}, {}, {{0, 0}, {3, 3}, {1, 1}});
  data->SetMatrix(5, 1, 2);  // parent {1}, disjoint from the tip's {0}
  data->SetMatrix(5, 2, 8);  // parent {3}, disjoint from the tip's {0}
  HeuristicSearchClass search(data->GetNTaxa());
  auto tree = ParseTree(3, "(3,(1,2))");
  float out = -7.0f;
  search.QuickMorphDebt(&tree.get()[1], data.get(), &out);
  EXPECT_EQ(out, 0.0f);
}

// Tip 1 (interval 0) is ancestral-looking to its sister 2 (interval 3):
// fixing it saves one interval of strat debt. With the morph character tip 1
// differs from all others, so fixing it costs a step.
struct CeilingCase {
  bool morph_cost;
  bool method;  // true: net of morph cost
  int reps;
  float expected;
};

TEST(AncBounds, CeilingByMethodAndRepetitions) {
  const CeilingCase cases[] = {
      {false, false, 1, 1.0f}, {false, true, 1, 1.0f},  {true, false, 1, 1.0f},
      {true, true, 1, 0.0f},   {false, false, 0, 0.0f}, {false, true, 0, 0.0f},
      {false, true, 3, 1.0f},
  };
  for (const CeilingCase& c : cases) {
    auto data = MakeData({c.morph_cost ? "1" : "0", "0", "0"}, {}, {{0, 0}, {3, 3}, {1, 1}});
    HeuristicSearchClass search(data->GetNTaxa());
    SwapTestAccess::Allocate(search, 4, 4);
    search.SetSeed(7);
    auto tree = ParseTree(3, "(3,(1,2))");
    ParsimonyClass scorer;
    scorer.TotalDebt(tree.root(), data.get());  // dates the internal nodes
    int reps = c.reps;
    EXPECT_EQ(search.MaxStratSavings(tree.get(), data.get(), &reps, c.method), c.expected)
        << "morph " << c.morph_cost << " method " << c.method << " reps " << c.reps;
    EXPECT_EQ(Describe(tree.get(), 3), "(3,(1,2))");  // every mark cleared
    SwapTestAccess::Release(search);
  }
}

// A greedy pass fixes a tip and then never fixes its sister; both passes
// add the savings of what they fix.
TEST(AncBounds, GreedyPassesSkipTheSisterOfAFixedTip) {
  auto data = MakeData({"0", "0", "0", "0"}, {}, {{0, 0}, {2, 2}, {1, 1}, {5, 5}});
  HeuristicSearchClass search(data->GetNTaxa());
  SwapTestAccess::Allocate(search, 4, 4);
  int* seq = SwapTestAccess::addition_sequence(search);
  for (int i = 0; i <= 4; ++i) seq[i] = i;
  for (bool net : {false, true}) {
    auto tree = ParseTree(4, "((1,2),(3,4))");
    ParsimonyClass scorer;
    scorer.TotalDebt(tree.root(), data.get());
    float total = 0.0f;
    if (net)
      search.DoMinTotalDebt(tree.get(), tree.root(), 1, data.get(), total, seq);
    else
      search.DoMinStratDebt(tree.get(), tree.root(), 1, data.get(), total);
    // Tip 1 (0..0) fills one interval before 2; tip 3 (1..1) one before 4.
    EXPECT_EQ(total, 2.0f) << net;
    EXPECT_EQ(Describe(tree.get(), 4), "((1*,2),(3*,4))") << net;
  }
  SwapTestAccess::Release(search);
}

}  // namespace

namespace {

// A random nested description of the taxa 1..n (draws from rand()).
std::string RandomTreeText(int n) {
  std::vector<std::string> pool;
  for (int t = 1; t <= n; ++t) pool.push_back(std::to_string(t));
  while (pool.size() > 1) {
    size_t i = std::rand() % pool.size();
    std::string a = pool[i];
    pool.erase(pool.begin() + i);
    size_t j = std::rand() % pool.size();
    std::string b = pool[j];
    pool.erase(pool.begin() + j);
    pool.push_back("(" + a + "," + b + ")");
  }
  return pool[0];
}

// Where the quick test says no ceiling can bring a tree to the island
// debt, the ceiling the greedy passes find must fail the ceiling test in
// both of its forms, for either method and for one or two repetitions.
TEST(AncBounds, QuickCeilingTestNeverDropsATreeTheCeilingWouldKeep) {
  std::srand(4242);
  int dropped = 0;
  for (int rep = 0; rep < 40; ++rep) {
    const int n = 4 + rep % 11;
    const int nchrs = 1 + rep % 6;
    std::vector<std::string> rows;
    std::vector<int> types;
    for (int c = 0; c < nchrs; ++c) types.push_back(std::rand() % 2);
    std::vector<std::pair<int, int>> ranges;
    for (int t = 0; t < n; ++t) {
      std::string row;
      for (int c = 0; c < nchrs; ++c)
        row += std::rand() % 8 == 0 ? '?' : static_cast<char>('0' + std::rand() % 3);
      rows.push_back(row);
      const int fa = std::rand() % 7 - (std::rand() % 9 == 0 ? 8 : 0);
      ranges.push_back(fa < 0 ? std::make_pair(-1, -1) : std::make_pair(fa, fa + std::rand() % 3));
    }
    auto data = MakeData(rows, types, ranges);
    if (rep % 5 == 4) data->SetChrWeight(1, 0.75f);
    HeuristicSearchClass search(data->GetNTaxa());
    SwapTestAccess::Allocate(search, 4, 4);
    ASSERT_TRUE(SwapTestAccess::QuickMorphNonNegative(search, data.get()));
    auto tree = ParseTree(n, RandomTreeText(n));
    ParsimonyClass scorer;
    const float d = scorer.TotalDebt(tree.root(), data.get());
    for (bool method : {true, false}) {
      for (int reps : {1, 2}) {
        SwapTestAccess::max_savings_method(search) = method;
        SwapTestAccess::anc_search_reps(search) = reps;
        for (float below = 0.0f; below <= 12.0f; below += 0.5f) {
          const float island = d - below;
          SwapTestAccess::island_debt(search) = island;
          if (!SwapTestAccess::CeilingCannotReachIsland(search, tree.get(), data.get(), d))
            continue;
          ++dropped;
          int r = reps;
          const float s = search.MaxStratSavings(tree.get(), data.get(), &r, method);
          EXPECT_FALSE(d - s <= island) << "rep " << rep << " below " << below;
          EXPECT_FALSE(d <= island + s) << "rep " << rep << " below " << below;
        }
      }
    }
    SwapTestAccess::Release(search);
  }
  EXPECT_GT(dropped, 100);
}

// The quick test relies on morph estimates that cannot be negative: no
// negative weight, and ordered characters whose tip cells are ranges.
TEST(AncBounds, QuickCeilingTestNeedsNonNegativeMorphEstimates) {
  struct Case {
    const char* what;
    int type;
    unsigned long long cell;  // of tip 1
    float weight;
    bool included;
    bool expected;
  };
  const Case cases[] = {
      {"ordered range cell", 1, 2 | 4, 1.0f, true, true},
      {"ordered cell with a gap", 1, 1 | 4, 1.0f, true, false},
      {"unordered cell with a gap", 0, 1 | 4, 1.0f, true, true},
      {"negative weight", 0, 1, -1.0f, true, false},
      {"negative weight, excluded", 0, 1, -1.0f, false, true},
  };
  for (const Case& c : cases) {
    auto data = MakeData({"0", "1", "2"}, {c.type}, {{0, 0}, {1, 1}, {2, 2}});
    data->SetMatrix(1, 1, c.cell);
    data->SetChrWeight(1, c.weight);
    if (!c.included) data->ExcludeChr(1);
    HeuristicSearchClass search(data->GetNTaxa());
    EXPECT_EQ(SwapTestAccess::QuickMorphNonNegative(search, data.get()), c.expected) << c.what;
  }
}

}  // namespace
