// Tree fusing takes subtrees from the stored optimal trees into the
// replicate's best tree only where that lowers the debt: the island never
// ends above where it began, and every tree it holds scores the island's
// debt when scored afresh. A tree that neither the replicate nor the
// stored tree is, but that each half of them makes, is found by fusing
// alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "SwapTestUtil.h"
#include "tests/support/CoutCapture.h"
#include "tree/OwnedTreeList.h"
#include "tree/Reroot.h"
#include "tree/TreeStore.h"

using swaptest::Describe;
using swaptest::MakeData;
using swaptest::RandomThreeStateData;
using swaptest::ParseTree;
using swaptest::Rescore;

namespace {

using A = SwapTestAccess;


// The fixture's island starts from recipient (already swapped) and the
// donors are stored as the optimal trees 1..k, as a replicate's end leaves
// them for the fusing.
struct FuseFixture : swaptest::SearchFixture {
  OwnedTreeList stored;
  FuseFixture(std::unique_ptr<DATA> d, bool exhaustive) : SearchFixture(std::move(d), 200, 210) {
    A::anc_search_type(s()) = !exhaustive;
    A::anc_search_reps(s()) = 2;
  }
  float Start(const std::string& recipient, const std::vector<std::string>& donors) {
    stored.Reset(static_cast<int>(donors.size()), n());
    float best = 1e30f;
    for (size_t i = 0; i < donors.size(); ++i) {
      auto t = ParseTree(n(), donors[i]);
      NODE* slot = stored[static_cast<int>(i) + 1];
      CopyTree(t.get(), slot, data->GetNTaxa());
      Reroot(slot, &slot[1], data->GetNTaxa());
      A::StoreOptimal(s(), slot, static_cast<int>(i) + 1);
      best = std::min(best, Rescore(slot, data.get()));
    }
    ntrees = static_cast<int>(donors.size());
    auto r = ParseTree(n(), recipient);
    Reroot(r.get(), &r.get()[1], data->GetNTaxa());
    const float d = Rescore(r.get(), data.get());
    A::StartIsland(s(), r.get(), d, ntrees);
    A::swap_index(s()) = 1;
    A::best_debt(s()) = std::min(best, d);
    return d;
  }
};

TEST(TreeFusing, NeverRaisesTheDebtAndTheIslandScoresItsDebt) {
  const struct {
    bool dated;
    bool exhaustive;
  } kinds[] = {{false, false}, {true, false}, {true, true}};
  // Cases where the fusing found a lower debt: the property is not tested
  // by cases where nothing is exchanged.
  int lowered = 0;
  for (const auto& k : kinds)
    for (unsigned int seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE(std::to_string(k.dated) + " " + std::to_string(k.exhaustive) + " seed " +
                   std::to_string(seed));
      const int n = k.exhaustive ? 8 : 11;
      FuseFixture f(RandomThreeStateData(n, 10, k.dated, seed), k.exhaustive);
      std::mt19937 rng(seed * 7 + 1);
      std::vector<int> taxa(n);
      for (int t = 0; t < n; ++t) taxa[t] = t + 1;
      std::vector<std::string> donors;
      for (int i = 0; i < 8; ++i) donors.push_back(swaptest::RandomShape(taxa, rng));
      const float start = f.Start(swaptest::RandomShape(taxa, rng), donors);
      testsupport::Captured([&] { A::FuseReplicate(f.s(), f.data.get(), f.stored, f.ntrees); });
      const float end = A::island_debt(f.s());
      EXPECT_LE(end, start);
      if (end < start) ++lowered;
      if (A::hit_optimal(f.s())) continue;
      for (int t = 1; t <= A::island_size(f.s()); ++t)
        EXPECT_EQ(Rescore(A::island_tree(f.s(), t), f.data.get()), end)
            << Describe(A::island_tree(f.s(), t), n);
    }
  EXPECT_GE(lowered, 6);
}

// Two characters for each of the splits 12|345678, 34|..., 56|..., 78|...
// and 1234|5678: the tree that holds them all has length 10. The recipient
// holds the left half right and the right half wrong, the donor the other
// way round; the clade 5678 of the donor makes the tree of length 10.
TEST(TreeFusing, TakesTheDonorsBetterHalf) {
  const std::vector<std::vector<int>> splits = {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {1, 2, 3, 4}};
  std::vector<std::string> rows(8);
  for (const auto& split : splits)
    for (int copy = 0; copy < 2; ++copy)
      for (int t = 1; t <= 8; ++t)
        rows[t - 1] += std::find(split.begin(), split.end(), t) != split.end() ? '1' : '0';
  FuseFixture f(MakeData(rows), false);
  const float start = f.Start("(((1,2),(3,4)),((5,7),(6,8)))", {"(((1,3),(2,4)),((5,6),(7,8)))"});
  EXPECT_EQ(start, 14.0f);
  const std::string out =
      testsupport::Captured([&] { A::FuseWithDonors(f.s(), f.stored, 1, f.data.get(), f.ntrees); });
  EXPECT_EQ(A::island_debt(f.s()), 10.0f) << out;
  auto best = ParseTree(8, "(((1,2),(3,4)),((5,6),(7,8)))");
  Reroot(best.get(), &best.get()[1], f.data->GetNTaxa());
  EXPECT_EQ(Describe(A::island_tree(f.s(), 1), 8), Describe(best.get(), 8));
}

}  // namespace

namespace {

// The ratchet puts a swapped island back with swap_index at 0; fusing that
// brings nothing new must not swap that island again.
TEST(TreeFusing, ASwappedIslandIsNotSwappedAgain) {
  FuseFixture f(MakeData({"1", "0", "0", "0", "0", "0"}), false);
  // No clade of the donor is held differently by the recipient.
  f.Start("(1,(2,(3,(4,(5,6)))))", {"(1,(3,(2,(4,(5,6)))))"});
  A::swap_index(f.s()) = 0;
  const std::string out =
      testsupport::Captured([&] { A::FuseReplicate(f.s(), f.data.get(), f.stored, f.ntrees); });
  EXPECT_EQ(out, "\tFusing with 1 stored optimal tree(s) of length 1\n\tFusing done: length 1\n");
  EXPECT_EQ(A::island_size(f.s()), 1);
}

}  // namespace
