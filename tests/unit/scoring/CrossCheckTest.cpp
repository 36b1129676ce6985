// Random trees and matrices scored against independent computations: a
// plain Sankoff dynamic programme for the morph debt and the clade first
// appearances for the strat debt; and the flat TotalDebt against the
// recursive passes run one character at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "data/DATA.h"
#include "scoring/ParsimonyClass.h"
#include "tests/support/RandomTree.h"
#include "tests/support/TestTree.h"
#include "tree/TreeStore.h"

namespace {

const int kInf = 1 << 20;

// Cost vector over the states 0..ns-1 of the clade below node.
std::vector<int> Sankoff(const DATA& data, NODE* node, int c, int ns, bool ordered) {
  std::vector<int> cost(ns, 0);
  if (node->tip) {
    unsigned long long set = *data.GetMatrix(node->index, c);
    for (int s = 0; s < ns; ++s) cost[s] = (set == 0 || (set >> s) & 1ULL) ? 0 : kInf;
    return cost;
  }
  for (NODE* child : {node->ldesc, node->rdesc}) {
    std::vector<int> sub = Sankoff(data, child, c, ns, ordered);
    for (int s = 0; s < ns; ++s) {
      int best = kInf;
      for (int t = 0; t < ns; ++t) {
        int change = ordered ? std::abs(s - t) : (s != t);
        best = std::min(best, sub[t] + change);
      }
      cost[s] += best;
    }
  }
  return cost;
}

// First appearance of the clade below node (all taxa dated); adds the
// branch lengths in intervals below node to total.
int CladeFirst(const DATA& data, NODE* node, int& total) {
  if (node->tip) return *data.GetFInt(node->index);
  int l = CladeFirst(data, node->ldesc, total);
  int r = CladeFirst(data, node->rdesc, total);
  int f = std::min(l, r);
  total += (l - f) + (r - f);
  return f;
}

unsigned long long RandomCell(bool ordered, int ns) {
  int roll = std::rand() % 10;
  if (roll == 0) return 0;  // missing
  int s = std::rand() % ns;
  if (roll == 1 && ns > 1) {
    int t = std::rand() % ns;
    if (ordered) {
      unsigned long long set = 0;
      for (int k = std::min(s, t); k <= std::max(s, t); ++k) set |= 1ULL << k;
      return set;
    }
    return (1ULL << s) | (1ULL << t);
  }
  return 1ULL << s;
}

// Character 1 stratigraphic (every taxon dated, ranges of up to 3
// intervals), then nchrs-1 morphological characters of random type.
std::unique_ptr<DATA> RandomData(int ntaxa, int nchrs, bool polymorphs) {
  auto data = std::make_unique<DATA>(ntaxa, nchrs);
  data->SetChrType(1, 4);
  for (int c = 2; c <= nchrs; ++c) data->SetChrType(c, std::rand() % 2);
  for (int t = 1; t <= ntaxa; ++t) {
    int fa = std::rand() % 9;
    int la = fa + std::rand() % 3;
    unsigned long long range = 0;
    for (int k = fa; k <= la; ++k) range |= 1ULL << k;
    data->SetMatrix(t, 1, range);
    for (int c = 2; c <= nchrs; ++c) {
      int ns = 2 + (c % 5);
      bool ordered = *data->GetChrType(c) == 1;
      unsigned long long cell = RandomCell(ordered, ns);
      data->SetMatrix(t, c, cell);
      if (polymorphs && __builtin_popcountll(cell) > 1 && std::rand() % 2)
        data->SetPolymorph(t, c, true);
    }
  }
  data->MakeNStates();
  data->SetStratChr(1);
  data->has_strat = true;
  data->MakeStrat();
  return data;
}

// A random tree of n taxa.
testsupport::TestTree RandomTree(int n) {
  testsupport::TestTree tree = testsupport::FreshTree(n);
  testsupport::MakeRandomTree(tree, n);
  return tree;
}

// Fixes about one tip in five whose sister is not a fixed tip.
void FixSomeTips(testsupport::TestTree& tree) {
  for (int t = 1; t <= tree.n; ++t) {
    NODE* s = tree[t].sister;
    if (std::rand() % 5 == 0 && !(s->tip && s->fixed)) tree[t].fixed = true;
  }
}

TEST(CrossCheck, MorphDebtIsTheSankoffMinimumAndStratDebtTheGhostRanges) {
  std::srand(20240611);
  for (int rep = 0; rep < 60; ++rep) {
    int ntaxa = 10 + std::rand() % 31;
    int nchrs = 2 + std::rand() % 15;
    auto data = RandomData(ntaxa, nchrs, false);
    testsupport::TestTree tree = RandomTree(ntaxa);
    NODE* root = tree.root();

    int morph = 0;
    for (int c = 2; c <= nchrs; ++c) {
      int ns = *data->GetNStates(c);
      if (ns < 2) continue;
      std::vector<int> cost = Sankoff(*data, root, c, ns, *data->GetChrType(c) == 1);
      morph += *std::min_element(cost.begin(), cost.end());
    }
    int strat = 0;
    CladeFirst(*data, root, strat);

    ParsimonyClass pc;
    ASSERT_EQ(pc.TotalDebt(root, data.get()), static_cast<float>(morph + strat)) << "rep " << rep;
    ASSERT_EQ(pc.GetStratDebt(root, data.get()), static_cast<float>(strat));
    data->ExcludeChr(1);
    ASSERT_EQ(pc.TotalDebt(root, data.get()), static_cast<float>(morph));
  }
}

// Snapshot of the working rows of every character.
std::vector<unsigned long long> WorkingRows(const DATA& data, int ntaxa, int nchrs) {
  std::vector<unsigned long long> rows;
  for (int i = ntaxa + 1; i <= 2 * ntaxa - 1; ++i)
    for (int c = 1; c <= nchrs; ++c) rows.push_back(*data.GetMatrix(i, c));
  return rows;
}

TEST(CrossCheck, TotalDebtMatchesThePassesRunOneByOne) {
  std::srand(777);
  for (int rep = 0; rep < 60; ++rep) {
    int ntaxa = 4 + std::rand() % 30;
    int nchrs = 2 + std::rand() % 20;
    auto data = RandomData(ntaxa, nchrs, true);
    // Fractional weights, small whole weights, and whole weights so large
    // that the sums leave the range where floats hold whole numbers exactly.
    for (int c = 1; c <= nchrs; ++c) {
      float k = static_cast<float>(1 + std::rand() % 30);
      float w[3] = {0.1f * k, k, 1000000.0f + k};
      data->SetChrWeight(c, w[rep % 3]);
    }
    testsupport::TestTree tree = RandomTree(ntaxa);
    FixSomeTips(tree);
    NODE* root = tree.root();

    ParsimonyClass pc;
    float total = pc.TotalDebt(root, data.get());
    std::vector<unsigned long long> rows = WorkingRows(*data, ntaxa, nchrs);
    for (int i = ntaxa + 1; i <= 2 * ntaxa - 1; ++i)
      for (int c = 1; c <= nchrs; ++c) ASSERT_FALSE(data->GetPolymorph(i, c));

    ParsimonyClass ref;
    ref.state_sets = data->PassMatrix();
    ref.debt = 0.0f;
    for (int c = 1; c <= nchrs; ++c) {
      if (*data->GetNStates(c) < 2) continue;
      ref.chr = c;
      bool poly = data->GetPolymorph(0, c);
      switch (*data->GetChrType(c)) {
        case 4:
          ref.DateTree(root, data.get());
          ref.DoStratDebtInt(root, data.get());
          break;
        case 1:
          poly ? ref.DownPassOrdPoly(root, data.get()) : ref.DownPassOrd(root, data.get());
          break;
        default:
          poly ? ref.DownPassUnordPoly(root, data.get()) : ref.DownPassUnord(root, data.get());
      }
    }
    ASSERT_EQ(total, ref.debt) << "rep " << rep;
    ASSERT_EQ(rows, WorkingRows(*data, ntaxa, nchrs)) << "rep " << rep;
    ASSERT_GE(total, 0.0f);

    // The final sets of MakeFullFS are those of GetFinalSet per character.
    ParsimonyClass fs;
    fs.debt = 0.0f;
    fs.MakeFullFS(tree.nodes, data.get());
    std::vector<unsigned long long> full = WorkingRows(*data, ntaxa, nchrs);
    float full_debt = fs.debt;
    ParsimonyClass one;
    one.debt = 0.0f;
    for (int c = 1; c <= nchrs; ++c)
      if (*data->GetChrType(c) <= 3) one.GetFinalSet(root, data.get(), &c);
    ASSERT_EQ(full_debt, one.debt);
    ASSERT_EQ(full, WorkingRows(*data, ntaxa, nchrs)) << "rep " << rep;
  }
}

}  // namespace
