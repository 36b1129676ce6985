// The constraint of a search: its checks against plain rerooting and clade
// tables on random trees, the stepwise addition under it, and whole
// searches on random data that may judge no tree breaking a constraint
// clade.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "SwapTestUtil.h"
#include "search/AdditionSequence.h"
#include "search/SearchConstraint.h"
#include "tests/support/CoutCapture.h"
#include "tree/RandomJoin.h"
#include "tree/Reroot.h"
#include "tree/TreeStore.h"

using swaptest::MakeData;
using swaptest::ParseTree;

namespace {

using Clades = std::vector<std::vector<int>>;

// The clades of the rooted tree (taxa below each internal node but the
// root), each ascending, by a plain walk.
void CladesBelow(NODE* node, std::vector<int>& taxa, std::set<std::vector<int>>& out, bool root) {
  if (node->tip) {
    taxa.push_back(node->index);
    return;
  }
  std::vector<int> below;
  CladesBelow(node->ldesc, below, out, false);
  CladesBelow(node->rdesc, below, out, false);
  std::sort(below.begin(), below.end());
  if (!root) out.insert(below);
  taxa.insert(taxa.end(), below.begin(), below.end());
}

std::set<std::vector<int>> CladesOf(NODE* tree, int n) {
  std::set<std::vector<int>> out;
  std::vector<int> taxa;
  CladesBelow(GetRoot(tree, &n), taxa, out, true);
  return out;
}

// Every clade is a clade of the rooted tree.
bool PlainKept(NODE* tree, int n, const Clades& clades) {
  const std::set<std::vector<int>> has = CladesOf(tree, n);
  for (const std::vector<int>& c : clades)
    if (static_cast<int>(c.size()) >= 2 && static_cast<int>(c.size()) < n && !has.count(c))
      return false;
  return true;
}

std::vector<int> Complement(const std::vector<int>& c, int n) {
  std::vector<int> rest;
  for (int t = 1; t <= n; ++t)
    if (!std::binary_search(c.begin(), c.end(), t)) rest.push_back(t);
  return rest;
}

swaptest::Tree RandomTree(int n, std::mt19937& rng) {
  swaptest::Tree tree = testsupport::FreshTree(n);
  MakeRandomJoinTree(tree, n, [&](int k) { return static_cast<int>(rng() % k); });
  return tree;
}

// Some clades of another random tree, or random sets of taxa that may fit
// no tree.
Clades RandomClades(int n, std::mt19937& rng) {
  Clades out;
  if (rng() % 3 == 0) {
    for (int k = 0; k < 2; ++k) {
      std::vector<int> c;
      for (int t = 1; t <= n; ++t)
        if (rng() % 2) c.push_back(t);
      out.push_back(c);
    }
    return out;
  }
  swaptest::Tree other = RandomTree(n, rng);
  for (const std::vector<int>& c : CladesOf(other, n))
    if (rng() % 2) out.push_back(c);
  return out;
}

// Every clade to keep is a clade of the rooted tree and no forbidden one is.
bool PlainKept(NODE* tree, int n, const Clades& keep, const Clades& forbid) {
  const std::set<std::vector<int>> has = CladesOf(tree, n);
  for (const std::vector<int>& c : forbid)
    if (has.count(c)) return false;
  return PlainKept(tree, n, keep);
}

// A clade that constrains something: two taxa or more, not all.
bool Says(const std::vector<int>& c, int n) {
  return c.size() >= 2 && static_cast<int>(c.size()) < n;
}

TEST(SearchConstraint, ChecksAgreeWithCladesOfEveryRootingOnRandomTrees) {
  std::mt19937 rng(27);
  for (int round = 0; round < 400; ++round) {
    int n = 3 + static_cast<int>(rng() % 10);
    swaptest::Tree tree = RandomTree(n, rng);
    const Clades clades = RandomClades(n, rng);
    // Now and then clades to forbid too, some of them clades of the tree.
    Clades forbid;
    if (round % 2 == 1) {
      forbid = RandomClades(n, rng);
      const std::set<std::vector<int>> own = CladesOf(tree, n);
      if (!own.empty() && rng() % 2) forbid.push_back(*own.begin());
    }
    SearchConstraint constraint(n, clades, forbid);
    EXPECT_EQ(constraint.KeptBy(tree.root()), PlainKept(tree, n, clades, forbid))
        << "round " << round;
    // As branches: each clade, or the rest of the taxa, is a clade here.
    const std::set<std::vector<int>> has = CladesOf(tree, n);
    auto is_split = [&](const std::vector<int>& c) {
      return has.count(c) || has.count(Complement(c, n)) || Complement(c, n).size() < 2;
    };
    bool splits = true, forbidden_split = false;
    for (const std::vector<int>& c : clades)
      if (Says(c, n)) splits = splits && is_split(c);
    for (const std::vector<int>& c : forbid)
      if (Says(c, n)) forbidden_split = forbidden_split || is_split(c);
    EXPECT_EQ(constraint.KeptAsSplits(tree.root(), false), splits && !forbidden_split)
        << "round " << round;
    ASSERT_EQ(constraint.KeptAsSplits(tree.root()), splits) << "round " << round;
    if (!splits) continue;
    // Each rooting, as the search makes them, against its clades.
    NODE* root = tree.root();
    for (int slot = 1; slot <= 2 * n - 1; ++slot) {
      if (&tree[slot] == root->ldesc || &tree[slot] == root->rdesc) continue;
      swaptest::Tree rooted = testsupport::FreshTree(n);
      CopyTree(tree, rooted, &n);
      Reroot(rooted, &rooted[slot], &n);
      EXPECT_EQ(constraint.KeptAtRooting(tree, slot), PlainKept(rooted, n, clades, forbid))
          << "round " << round << " slot " << slot;
    }
  }
}

TEST(SearchConstraint, DropsCladesThatSayNothing) {
  const SearchConstraint constraint(5, {{1}, {1, 2, 3, 4, 5}, {2, 3}, {3, 2}, {4, 9}, {}});
  EXPECT_EQ(constraint.Clades(), Clades({{2, 3}}));
  EXPECT_TRUE(SearchConstraint(5, {{1}, {0, 1, 2, 3, 4, 5}}).Empty());
}

TEST(SearchConstraint, StepwiseAdditionKeepsEveryClade) {
  std::mt19937 rng(5);
  for (int round = 0; round < 40; ++round) {
    const int n = 5 + static_cast<int>(rng() % 6);
    std::vector<std::string> rows(n);
    for (auto& row : rows)
      for (int c = 0; c < 6; ++c) row += static_cast<char>('0' + rng() % 3);
    auto data = MakeData(rows);
    swaptest::Tree shape = RandomTree(n, rng);
    const std::set<std::vector<int>> all = CladesOf(shape, n);
    const Clades clades(all.begin(), all.end());
    SearchConstraint constraint(n, clades);
    std::vector<int> seq(n + 1);
    for (int t = 1; t <= n; ++t) seq[t] = t;
    std::shuffle(seq.begin() + 1, seq.end(), rng);
    swaptest::Tree tree = testsupport::FreshTree(n);
    ASSERT_TRUE(GetStepwiseAdditionTree(tree, seq.data(), data.get(), &constraint));
    // Every clade of a binary tree kept: the tree itself.
    EXPECT_EQ(CladesOf(tree, n), all) << "round " << round;
  }
}

// n random taxa with a few characters and, with strata, ranges.
std::unique_ptr<DATA> RandomData(int n, bool strat, std::mt19937& rng) {
  std::vector<std::string> rows(n, std::string(6, '0'));
  for (auto& row : rows)
    for (char& cell : row) cell = static_cast<char>('0' + rng() % 3);
  std::vector<std::pair<int, int>> ranges;
  if (strat)
    for (int t = 0; t < n; ++t) {
      const int fa = static_cast<int>(rng() % 5);
      ranges.push_back({fa, fa + static_cast<int>(rng() % 3)});
    }
  return MakeData(rows, {}, ranges);
}

struct Searched {
  float best = 0;
  std::vector<swaptest::Tree> trees;
};

Searched Search(DATA* data, const Clades& clades, bool heuristic, unsigned seed, int outgroup,
                const Clades& forbid = {}) {
  HeuristicSearchClass search(data->GetNTaxa());
  search.SetSeed(seed);
  search.SetSearchReps(3);
  search.SetMaxTrees(60);
  search.SetAncSearchType(heuristic);
  search.SetConstraint(clades, forbid);
  if (outgroup != 0) {
    search.AllocateOutgroup();
    search.SetOutgroup(outgroup, true);
    search.outgroup_set = true;
  }
  const int n = *data->GetNTaxa();
  OwnedTreeList optimal(*search.GetMaxTrees(), n);
  int ntrees = 0;
  {
    swaptest::TempWorkDir dir;
    testsupport::Captured([&] { search.HeuristicSearch(data, optimal, ntrees); });
  }
  Searched out;
  out.best = SwapTestAccess::best_debt(search);
  for (int i = 1; i <= ntrees; ++i) {
    out.trees.push_back(testsupport::FreshTree(n));
    CopyTree(optimal[i], out.trees.back(), data->GetNTaxa());
  }
  return out;
}

TEST(SearchConstraint, SearchesOnRandomDataReturnOnlyTreesThatKeepTheConstraint) {
  std::mt19937 rng(2027);
  for (int set = 0; set < 24; ++set) {
    int n = 6 + set % 4;
    const bool strat = set % 3 != 0;
    auto data = RandomData(n, strat, rng);
    swaptest::Tree shape = RandomTree(n, rng);
    Clades clades;
    for (const std::vector<int>& c : CladesOf(shape, n))
      if (rng() % 2) clades.push_back(c);
    // Now and then the outgroup taxon stands outside every clade.
    int outgroup = 0;
    if (set % 4 == 1) {
      SearchConstraint c(n, clades);
      for (int t = 1; t <= n && outgroup == 0; ++t)
        if (!c.Holds(t)) outgroup = t;
    }
    const Searched got = Search(data.get(), clades, set % 2 == 0, 300 + set, outgroup);
    ASSERT_FALSE(got.trees.empty()) << "set " << set;
    for (const swaptest::Tree& t : got.trees) {
      // With strata each tree as rooted; without, as the branches of it.
      SearchConstraint check(n, clades);
      NODE* root = GetRoot(t, &n);
      EXPECT_TRUE(strat ? check.KeptBy(root) : check.KeptAsSplits(root)) << "set " << set;
      EXPECT_EQ(swaptest::Rescore(t, data.get()), got.best) << "set " << set;
    }
  }
}

TEST(SearchConstraint, AFullyResolvedConstraintGivesBackItsTreeWithItsBestAncestors) {
  std::mt19937 rng(11);
  for (int set = 0; set < 10; ++set) {
    const int n = 6 + set % 3;
    auto data = RandomData(n, true, rng);
    swaptest::Tree shape = RandomTree(n, rng);
    const std::set<std::vector<int>> all = CladesOf(shape, n);
    const Searched got = Search(data.get(), Clades(all.begin(), all.end()), false, 50 + set, 0);
    ASSERT_FALSE(got.trees.empty());
    for (const swaptest::Tree& t : got.trees) EXPECT_EQ(CladesOf(t, n), all) << "set " << set;
    // The exhaustive ancestor search on the tree alone finds the same debt.
    HeuristicSearchClass alone(data->GetNTaxa());
    alone.SetAncSearchType(false);
    int assignments = 0;
    float debt = 0;
    testsupport::Captured(
        [&] { debt = alone.BestAncestorsOnTree(shape, data.get(), assignments); });
    EXPECT_EQ(got.best, debt) << "set " << set;
  }
}

// A decay search: a clade of the best trees forbidden, no tree returned
// holds it (with strata as rooted, without as a side of a branch), and none
// scores below the unconstrained best.
TEST(SearchConstraint, AForbiddenCladeIsInNoTreeReturned) {
  std::mt19937 rng(28);
  for (int set = 0; set < 30; ++set) {
    int n = 6 + set % 3;
    const bool strat = set % 2 == 0;
    auto data = RandomData(n, strat, rng);
    // Most sets with strata root their trees on outgroup taxon 1.
    const int outgroup = strat && set % 6 != 0 ? 1 : 0;
    const Searched free = Search(data.get(), {}, true, 70 + set, outgroup);
    ASSERT_FALSE(free.trees.empty());
    const std::set<std::vector<int>> own = CladesOf(free.trees[0], n);
    // Clades some tree can be without: not the ingroup under an outgroup,
    // nor, without strata, the side opposite a single taxon.
    std::vector<std::vector<int>> usable;
    for (const std::vector<int>& c : own)
      if (static_cast<int>(c.size()) < n - 1 || (strat && outgroup == 0)) usable.push_back(c);
    if (usable.empty()) continue;
    const Clades forbid = {usable[rng() % usable.size()]};
    const Searched got = Search(data.get(), {}, true, 70 + set, outgroup, forbid);
    ASSERT_FALSE(got.trees.empty()) << "set " << set;
    EXPECT_GE(got.best, free.best) << "set " << set;
    for (const swaptest::Tree& t : got.trees) {
      SearchConstraint check(n, {}, forbid);
      NODE* root = GetRoot(t, &n);
      EXPECT_TRUE(strat ? check.KeptBy(root) : check.KeptAsSplits(root, false)) << "set " << set;
    }
  }
}

// The decay searches and the resolutions of trees to score search again
// with the run's search object, whose outgroup the first search released:
// put back, the second search is the first one again.
TEST(SearchConstraint, ASecondSearchWithTheOutgroupPutBackSearchesAsTheFirst) {
  std::mt19937 rng(3);
  auto data = RandomData(7, true, rng);
  HeuristicSearchClass search(data->GetNTaxa());
  search.SetSeed(9);
  search.SetSearchReps(2);
  search.SetOutgroup(3, true);
  search.outgroup_set = true;
  swaptest::TempWorkDir dir;
  const swaptest::SearchOutcome first = swaptest::RunSearch(search, data.get());
  search.RestoreLastOutgroup();
  const swaptest::SearchOutcome second = swaptest::RunSearch(search, data.get());
  EXPECT_NE(first.out.find("Outgroup is:\tTaxon_3 \n"), std::string::npos) << first.out;
  EXPECT_EQ(second.out, first.out);
  EXPECT_EQ(second.trees, first.trees);
}

}  // namespace
