// Data on which every tree ties: which data counts as such, the number of
// assignments the ancestor search reaches there, and whole searches with and
// without the shortcut that leaves out the tied assignments.

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "SwapTestUtil.h"
#include "search/TiedAssignments.h"
#include "tests/support/CoutCapture.h"
#include "tree/Cube.h"
#include "tree/Reroot.h"
#include "tree/TreeStore.h"

using swaptest::Describe;
using swaptest::MakeData;
using swaptest::ParseTree;
using A = SwapTestAccess;
using swaptest::RandomShape;

namespace {

std::vector<int> Taxa(int n) {
  std::vector<int> taxa;
  for (int t = 1; t <= n; ++t) taxa.push_back(t);
  return taxa;
}

// Random rows of digits 0..2 with some missing cells, and a dated (or with
// undated, an undated) stratigraphic character on top.
std::unique_ptr<DATA> RandomData(int n, int nchrs, std::mt19937& rng, bool undated = false) {
  std::vector<std::string> rows;
  std::vector<std::pair<int, int>> ranges;
  for (int t = 0; t < n; ++t) {
    std::string row;
    for (int c = 0; c < nchrs; ++c)
      row += rng() % 6 == 0 ? '?' : static_cast<char>('0' + rng() % 3);
    rows.push_back(row);
    const int fa = static_cast<int>(rng() % 5);
    ranges.push_back(undated ? std::make_pair(-1, -1)
                             : std::make_pair(fa, fa + static_cast<int>(rng() % 2)));
  }
  std::vector<int> types;
  for (int c = 0; c < nchrs; ++c) types.push_back(static_cast<int>(rng() % 2));
  return MakeData(rows, types, ranges);
}

// The ways data can tie everywhere, and near misses that must not count.
enum class Variant {
  kWeightsZero,
  kExcludedStratZero,
  kAllMissing,
  kUndated,
  kOneWeighted,
  kStratWeighted
};

std::unique_ptr<DATA> VariantData(Variant v, int n, std::mt19937& rng) {
  const int nchrs = 6;
  auto data = v == Variant::kAllMissing
                  ? MakeData(std::vector<std::string>(n, std::string(nchrs, '?')), {},
                             std::vector<std::pair<int, int>>(n, {-1, -1}))
                  : RandomData(n, nchrs, rng, v == Variant::kUndated);
  const int strat = nchrs + 1;
  switch (v) {
    case Variant::kWeightsZero:
      for (int c = 1; c <= strat; ++c) data->SetChrWeight(c, 0.0f);
      break;
    case Variant::kExcludedStratZero:
      for (int c = 1; c <= nchrs; ++c) data->ExcludeChr(c);
      data->SetChrWeight(strat, 0.0f);
      break;
    case Variant::kUndated:
      for (int c = 1; c <= nchrs; ++c) data->SetChrWeight(c, 0.0f);
      break;
    case Variant::kOneWeighted:
      for (int c = 1; c <= strat; ++c) data->SetChrWeight(c, c == 3 ? 1.0f : 0.0f);
      break;
    case Variant::kStratWeighted:
      for (int c = 1; c <= nchrs; ++c) data->ExcludeChr(c);
      break;
    case Variant::kAllMissing:
      break;
  }
  return data;
}

// Random marks on the tips of a tree, never two sister tips both fixed.
void RandomFixes(NODE* tree, int n, std::mt19937& rng) {
  for (int t = 1; t <= n; ++t) tree[t].fixed = false;
  for (int t = 1; t <= n; ++t)
    if (rng() % 3 == 0 && !(tree[t].sister->tip && tree[t].sister->fixed)) tree[t].fixed = true;
}

}  // namespace

// The shortcut rests on one claim: on the data it accepts, any tree under
// any assignment has the same total debt. Near misses are refused.
TEST(TiedAssignments, AcceptedDataScoresAlikeEverywhere) {
  struct Case {
    Variant v;
    bool alike;
  };
  const Case cases[] = {{Variant::kWeightsZero, true},  {Variant::kExcludedStratZero, true},
                        {Variant::kAllMissing, true},   {Variant::kUndated, true},
                        {Variant::kOneWeighted, false}, {Variant::kStratWeighted, false}};
  std::mt19937 rng(41);
  for (const Case& c : cases) {
    for (int round = 0; round < 4; ++round) {
      const int n = 5 + round * 2;
      auto data = VariantData(c.v, n, rng);
      ASSERT_EQ(EveryAssignmentScoresAlike(data.get()), c.alike) << static_cast<int>(c.v);
      if (!c.alike) continue;
      float first = -1.0f;
      for (int k = 0; k < 40; ++k) {
        auto tree = ParseTree(n, RandomShape(Taxa(n), rng));
        GetAncs(tree.root());
        RandomFixes(tree.get(), n, rng);
        ParsimonyClass scorer;
        const float d = scorer.TotalDebt(tree.root(), data.get());
        if (k == 0) first = d;
        EXPECT_EQ(d, first) << static_cast<int>(c.v) << " " << Describe(tree.get(), n);
      }
    }
  }
}

// TiedAssignmentCount against the search itself: with every gain zero, both
// searches complete exactly that many assignments, from the first position
// and from a later one with the earlier tips decided.
TEST(TiedAssignments, CountMatchesTheAssignmentsBothSearchesComplete) {
  std::mt19937 rng(9);
  for (int round = 0; round < 24; ++round) {
    const int n = 3 + round % 5;
    auto data = VariantData(Variant::kWeightsZero, n, rng);
    HeuristicSearchClass s(data->GetNTaxa());
    A::Allocate(s, 300, 290);
    A::anc_search_reps(s) = 1;
    NODE* tree = A::swap_tree(s);
    swaptest::BuildTree(tree, n, RandomShape(Taxa(n), rng));
    LadderizeRight(tree, data->GetNTaxa());
    AddTreeToCube(tree, A::work_cube(s), data->GetNTaxa());
    NODE* root = GetRoot(tree, data->GetNTaxa());
    int* seq = A::addition_sequence(s);
    std::vector<int> order = Taxa(n);
    std::shuffle(order.begin(), order.end(), rng);
    for (int i = 1; i <= n; ++i) seq[i] = order[i - 1];
    const int depth = round % 2 == 0 ? 1 : 1 + static_cast<int>(rng() % n);
    for (bool heuristic : {false, true}) {
      A::island_size(s) = 0;
      const int* at = heuristic ? seq : nullptr;
      // Decide the tips before depth at random, never beside a fixed sister.
      for (int p = 1; p <= n; ++p) tree[at ? at[p] : p].fixed = false;
      for (int p = 1; p < depth; ++p) {
        NODE* t = &tree[at ? at[p] : p];
        if (rng() % 2 == 0 && !(t->sister->tip && t->sister->fixed)) t->fixed = true;
      }
      const long long expected = TiedAssignmentCount(tree, at, depth, n);
      const long long before = s.GetTreesJudged();
      int ntrees = 0;
      {
        testsupport::CoutCapture quiet;
        if (heuristic)
          s.HeuristicAncSearch(tree, root, depth, data.get(), ntrees);
        else
          s.FullAncSearch(tree, root, depth, data.get(), ntrees);
      }
      EXPECT_EQ(s.GetTreesJudged() - before, expected)
          << Describe(tree, n) << " depth " << depth << (heuristic ? " heuristic" : " exhaustive");
    }
    // A remaining tip that is fixed already is outside what the count knows.
    for (int t = 1; t <= n; ++t) tree[t].fixed = false;
    tree[order[n - 1]].fixed = true;
    EXPECT_EQ(TiedAssignmentCount(tree, seq, 1, n), -1);
    A::Release(s);
  }
}

// Whole searches on tied data, with the shortcut and without it
// (MORVAKINE_FULL_TIES=1): the same transcript, trees, temporary tree file
// and count of judged trees, also when the island limit is never reached.
// The walk's bound is off in both (MORVAKINE_PLAIN=bound): it cuts the
// full search's walk too, and the count is of the assignments a walk
// without cuts judges.
TEST(TiedAssignments, SearchWithShortcutEqualsTheFullSearch) {
  struct Case {
    Variant v;
    int n;
    int max_trees;
    int reps;
    bool exhaustive;
    int anc_reps;
  };
  const Case cases[] = {{Variant::kWeightsZero, 8, 5, 2, false, 1},
                        {Variant::kAllMissing, 7, 3, 2, false, 2},
                        {Variant::kExcludedStratZero, 7, 4, 1, true, 1},
                        {Variant::kUndated, 6, 5000, 1, false, 1}};
  std::mt19937 rng(77);
  setenv("MORVAKINE_PLAIN", "bound", 1);
  for (const Case& c : cases) {
    auto data = VariantData(c.v, c.n, rng);
    SCOPED_TRACE(static_cast<int>(c.v));
    const swaptest::SwitchedSearch r = swaptest::SearchWithSwitch(
        data.get(), {5, c.reps, c.exhaustive, c.anc_reps, c.max_trees}, "MORVAKINE_FULL_TIES");
    swaptest::ExpectSameSearch(r.got[0], r.got[1]);
    EXPECT_EQ(r.judged[0], r.judged[1]);
  }
  unsetenv("MORVAKINE_PLAIN");
}
