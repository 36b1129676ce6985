// Whole searches on small random data sets, checked against the optimum
// found by enumerating every rooted binary tree (and, with a stratigraphic
// character, every allowed ancestor assignment).

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "SwapTestUtil.h"
#include "tests/support/CoutCapture.h"
#include "tree/TreeStore.h"

using swaptest::MakeData;
using swaptest::ParseTree;

namespace {

// A rooted binary tree under construction: internal node m joins l[m], r[m].
struct Shape {
  int n;
  int root;
  std::vector<int> l, r;
  std::string Describe(int node) const {
    if (node <= n) return std::to_string(node);
    return "(" + Describe(l[node]) + "," + Describe(r[node]) + ")";
  }
};

// Every rooted binary tree on taxa 1..n, by inserting taxon k on each
// branch (including above the root) of every tree on 1..k-1.
void EnumerateInto(Shape& s, int k, int next, std::vector<std::string>& out) {
  if (k > s.n) {
    out.push_back(s.Describe(s.root));
    return;
  }
  std::vector<int> nodes;
  for (int t = 1; t < k; ++t) nodes.push_back(t);
  for (int m = s.n + 1; m < next; ++m) nodes.push_back(m);
  for (int x : nodes) {
    // The parent of x, if any.
    int parent = 0;
    for (int m = s.n + 1; m < next; ++m)
      if (s.l[m] == x || s.r[m] == x) parent = m;
    const int old_root = s.root;
    s.l[next] = x;
    s.r[next] = k;
    if (parent == 0)
      s.root = next;
    else if (s.l[parent] == x)
      s.l[parent] = next;
    else
      s.r[parent] = next;
    EnumerateInto(s, k + 1, next + 1, out);
    if (parent == 0)
      s.root = old_root;
    else if (s.l[parent] == next)
      s.l[parent] = x;
    else
      s.r[parent] = x;
  }
}

std::vector<std::string> AllRootedTrees(int n) {
  Shape s{n, n + 1, std::vector<int>(2 * n, 0), std::vector<int>(2 * n, 0)};
  s.l[n + 1] = 1;
  s.r[n + 1] = 2;
  std::vector<std::string> out;
  EnumerateInto(s, 3, n + 2, out);
  return out;
}

// Least total debt over every rooted tree and, with strata, every allowed
// assignment of fixed tips (no tip fixed beside a fixed sister tip).
float Optimum(DATA* data, const std::vector<std::string>& trees, bool strat) {
  const int n = *data->GetNTaxa();
  float best = 1e30f;
  for (const std::string& text : trees) {
    auto tree = ParseTree(n, text);
    const int masks = strat ? (1 << n) : 1;
    for (int mask = 0; mask < masks; ++mask) {
      bool ok = true;
      for (int t = 1; t <= n; ++t) tree.get()[t].fixed = (mask >> (t - 1)) & 1;
      for (int t = 1; t <= n && ok; ++t) {
        NODE* tip = &tree.get()[t];
        ok = !(tip->fixed && tip->sister->tip && tip->sister->fixed);
      }
      if (ok) best = std::min(best, swaptest::Rescore(tree.get(), data));
    }
  }
  return best;
}

// n taxa, five characters of up to three states (some ordered, a few cells
// missing) and, with strata, ranges starting in intervals 0..4; now and then
// one taxon is undated.
std::unique_ptr<DATA> RandomData(int n, bool strat, std::mt19937& rng) {
  const int nchrs = 5;
  std::vector<std::string> rows(n, std::string(nchrs, '0'));
  for (auto& row : rows)
    for (char& cell : row) cell = rng() % 20 == 0 ? '?' : static_cast<char>('0' + rng() % 3);
  std::vector<int> types(nchrs);
  for (int& t : types) t = rng() % 3 == 0 ? 1 : 0;
  std::vector<std::pair<int, int>> ranges;
  if (strat) {
    for (int t = 0; t < n; ++t) {
      const int fa = rng() % 5;
      ranges.push_back({fa, fa + static_cast<int>(rng() % 3)});
    }
    if (rng() % 5 == 0) ranges[rng() % n] = {-1, -1};
  }
  return MakeData(rows, types, ranges);
}

struct Outcome {
  float best;
  bool scores_ok;
  int ntrees;
};

// Runs a whole search and rescores every tree it returns.
Outcome RunSearch(DATA* data, bool heuristic_anc, unsigned seed) {
  HeuristicSearchClass search(data->GetNTaxa());
  search.SetSeed(seed);
  search.SetSearchReps(4);
  search.SetMaxTrees(101);
  search.SetAncSearchType(heuristic_anc);
  int m = *search.GetMaxTrees();
  NODE** optimal = AllocateTreeList(&m, data->GetNTaxa());
  int ntrees = 0;
  {
    swaptest::TempWorkDir dir;
    testsupport::Captured([&] { search.HeuristicSearch(data, optimal, ntrees); });
  }
  Outcome out{SwapTestAccess::best_debt(search), ntrees >= 1, ntrees};
  for (int i = 1; i <= ntrees; ++i) {
    // Scored from a fresh copy, with its ancestor marks, by a fresh scorer.
    NODE* copy = GetInitializedTree(data->GetNTaxa());
    CopyTree(optimal[i], copy, data->GetNTaxa());
    if (swaptest::Rescore(copy, data) != out.best) out.scores_ok = false;
    delete[] copy;
  }
  FreeTreeList(optimal, &m);
  return out;
}

TEST(InvariantSearch, NeverBelowTheOptimumAndEveryTreeScoresTheReportedDebt) {
  const std::vector<std::string> trees5 = AllRootedTrees(5);
  const std::vector<std::string> trees6 = AllRootedTrees(6);
  ASSERT_EQ(trees5.size(), 105u);
  ASSERT_EQ(trees6.size(), 945u);
  std::mt19937 rng(2024);
  const int kSets = 50;
  int reached_plain = 0, reached_full = 0, reached_heur = 0;
  for (int set = 0; set < kSets; ++set) {
    const int n = set % 2 == 0 ? 5 : 6;
    const std::vector<std::string>& trees = n == 5 ? trees5 : trees6;
    const unsigned seed = 100 + set;

    auto plain = RandomData(n, false, rng);
    const float plain_opt = Optimum(plain.get(), trees, false);
    const Outcome p = RunSearch(plain.get(), true, seed);
    EXPECT_GE(p.best, plain_opt) << "set " << set;
    EXPECT_TRUE(p.scores_ok) << "set " << set << " " << p.ntrees << " trees";
    reached_plain += p.best == plain_opt;

    auto dated = RandomData(n, true, rng);
    const float dated_opt = Optimum(dated.get(), trees, true);
    for (bool heuristic : {false, true}) {
      const Outcome o = RunSearch(dated.get(), heuristic, seed);
      EXPECT_GE(o.best, dated_opt) << "set " << set << (heuristic ? " heuristic" : " exhaustive");
      EXPECT_TRUE(o.scores_ok) << "set " << set << (heuristic ? " heuristic" : " exhaustive");
      (heuristic ? reached_heur : reached_full) += o.best == dated_opt;
    }
  }
  // How often the search finds the optimum: a measurement, not a check.
  std::cout << "[ measure  ] optimum reached in " << kSets << " data sets: no strata "
            << reached_plain << ", exhaustive ancestor search " << reached_full
            << ", heuristic ancestor search " << reached_heur << "\n";
}

}  // namespace
