// Exhaustive and heuristic ancestor search, the judging of one assignment,
// and the entry used by branch swapping.

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "SwapTestUtil.h"
#include "tree/Cube.h"
#include "tree/Reroot.h"
#include "tree/TreeStore.h"
#include "util/RandomDraws.h"
#include "util/StopRequest.h"

using swaptest::Describe;
using swaptest::MakeData;
using swaptest::ParseTree;

namespace {

using A = SwapTestAccess;
using swaptest::RandomShape;

// A search object with working storage for ntaxa taxa and an empty island
// at debt island_debt (best debt the same).
struct AncFixture : swaptest::SearchFixture {
  AncFixture(std::unique_ptr<DATA> d, float island_debt, int channel = 200, int max_trees = 210)
      : SearchFixture(std::move(d), channel, max_trees) {
    search->SetSeed(11);
    A::island_debt(*search) = island_debt;
    A::best_debt(*search) = island_debt;
    A::anc_search_type(*search) = false;
    A::anc_search_reps(*search) = 1;
  }

  // The island trees, described, in island order.
  std::vector<std::string> Island() {
    std::vector<std::string> out;
    for (int k = 1; k <= A::island_size(s()); ++k)
      out.push_back(Describe(A::island_tree(s(), k), n()));
    return out;
  }
  // Puts a tree into swap_tree, ladderized like every tree the search
  // judges, and tables it in the work cube.
  NODE* Load(const std::string& text) {
    swaptest::BuildTree(A::swap_tree(s()), n(), text);
    LadderizeRight(A::swap_tree(s()), data->GetNTaxa());
    AddTreeToCube(A::swap_tree(s()), A::work_cube(s()), data->GetNTaxa());
    return GetRoot(A::swap_tree(s()), data->GetNTaxa());
  }
};

// Every taxon at interval 0 and no variable character: every assignment of
// every tree has debt 0, so each completed assignment joins the island.
std::unique_ptr<DATA> FlatData(int n) {
  std::vector<std::string> rows(n, "0");
  std::vector<std::pair<int, int>> ranges(n, {0, 0});
  return MakeData(rows, {}, ranges);
}

TEST(AncSearch, ExhaustiveOnThreeTaxaEvaluatesTheSixAssignments) {
  AncFixture f(FlatData(3), 0.0f);
  NODE* root = f.Load("(3,(1,2))");
  const long long before = f.s().GetTreesJudged();
  testing::internal::CaptureStdout();
  f.s().FullAncSearch(A::swap_tree(f.s()), root, 1, f.data.get(), f.ntrees);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "");
  EXPECT_EQ(f.s().GetTreesJudged() - before, 6);
  const std::vector<std::string> expected = {"(3*,(1*,2))", "(3,(1*,2))", "(3*,(1,2*))",
                                             "(3,(1,2*))",  "(3*,(1,2))", "(3,(1,2))"};
  EXPECT_EQ(f.Island(), expected);
  // The first tree of the topology represents it.
  EXPECT_TRUE(A::cube(f.s(), 1)[0][0]);
  for (int k = 2; k <= 6; ++k) EXPECT_FALSE(A::cube(f.s(), k)[0][0]) << k;
  EXPECT_EQ(Describe(A::swap_tree(f.s()), 3), "(3,(1,2))");  // left unfixed
}

// The assignments allowed on a tree: any set of fixed tips in which no two
// sister tips are both fixed, described like the island trees.
std::multiset<std::string> AllowedAssignments(const std::string& text, int n) {
  std::multiset<std::string> out;
  for (int mask = 0; mask < (1 << n); ++mask) {
    auto tree = ParseTree(n, text);
    bool ok = true;
    for (int t = 1; t <= n; ++t) {
      NODE* tip = &tree.get()[t];
      tip->fixed = (mask >> (t - 1)) & 1;
    }
    for (int t = 1; t <= n; ++t) {
      NODE* tip = &tree.get()[t];
      if (tip->fixed && tip->sister->tip && tip->sister->fixed) ok = false;
    }
    if (ok) out.insert(Describe(tree.get(), n));
  }
  return out;
}

// With every gain 0 the heuristic search follows both branches wherever it
// may, so both searches must complete exactly the allowed assignments, each
// once, and never try to fix a tip beside a fixed sister.
TEST(AncSearch, BothSearchesCompleteEachAllowedAssignmentOnce) {
  std::mt19937 rng(5);
  for (int round = 0; round < 12; ++round) {
    const int n = 4 + round % 3;
    std::vector<int> taxa;
    for (int t = 1; t <= n; ++t) taxa.push_back(t);
    std::string shape = RandomShape(taxa, rng);
    for (bool heuristic : {false, true}) {
      AncFixture f(FlatData(n), 0.0f);
      NODE* root = f.Load(shape);
      shape = Describe(A::swap_tree(f.s()), n);
      const std::multiset<std::string> allowed = AllowedAssignments(shape, n);
      int* seq = A::addition_sequence(f.s());
      std::vector<int> order(taxa);
      std::shuffle(order.begin(), order.end(), rng);
      for (int i = 1; i <= n; ++i) seq[i] = order[i - 1];
      testing::internal::CaptureStdout();
      if (heuristic)
        f.s().HeuristicAncSearch(A::swap_tree(f.s()), root, 1, f.data.get(), f.ntrees);
      else
        f.s().FullAncSearch(A::swap_tree(f.s()), root, 1, f.data.get(), f.ntrees);
      EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << shape;
      std::vector<std::string> island = f.Island();
      EXPECT_EQ(std::multiset<std::string>(island.begin(), island.end()), allowed)
          << shape << (heuristic ? " heuristic" : " exhaustive");
      EXPECT_EQ(Describe(A::swap_tree(f.s()), n), shape);
    }
  }
}

// Tip 1 (0..2) fills the gap before its sister 2 (first at 3): fixing it
// saves 3 and costs nothing, so the heuristic search never leaves it
// unfixed. Tree (3,(1,2)) with tip 3 first at 5: debt 8 without ancestors,
// 5 with tip 1 fixed.
std::unique_ptr<DATA> GapData() { return MakeData({"0", "0", "0"}, {}, {{0, 2}, {3, 3}, {5, 5}}); }

TEST(AncSearch, HeuristicFollowsTheGainAndABetterAssignmentRestartsTheIsland) {
  AncFixture f(GapData(), 100.0f);
  NODE* root = f.Load("(3,(1,2))");
  int* seq = A::addition_sequence(f.s());
  seq[1] = 1, seq[2] = 2, seq[3] = 3;
  testing::internal::CaptureStdout();
  f.s().HeuristicAncSearch(A::swap_tree(f.s()), root, 1, f.data.get(), f.ntrees);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "\t Better strat tree of length 5\n");
  EXPECT_EQ(f.s().GetTreesJudged(), 2);
  EXPECT_EQ(f.Island(), (std::vector<std::string>{"(3*,(1*,2))", "(3,(1*,2))"}));
  EXPECT_EQ(A::island_debt(f.s()), 5.0f);
  EXPECT_EQ(A::best_debt(f.s()), 5.0f);
  EXPECT_TRUE(A::abort_swap(f.s()));
}

TEST(AncSearch, ExhaustiveKeepsJudgingAgainstTheLoweredIslandDebt) {
  AncFixture f(GapData(), 100.0f);
  NODE* root = f.Load("(3,(1,2))");
  testing::internal::CaptureStdout();
  f.s().FullAncSearch(A::swap_tree(f.s()), root, 1, f.data.get(), f.ntrees);
  const std::string out = testing::internal::GetCapturedStdout();
  // The first assignment (3*,(1*,2)) scores 5: the root's ancestor 3 comes
  // 5 intervals after the clade, tip 1 fills the gap before 2.
  EXPECT_EQ(out, "\t Better strat tree of length 5\n");
  EXPECT_EQ(f.s().GetTreesJudged(), 6);
  EXPECT_EQ(f.Island(), (std::vector<std::string>{"(3*,(1*,2))", "(3,(1*,2))"}));
}

// With two or more heuristic repetitions an assignment already in the
// island (same topology, same fixed tips, marked cube) is not added again;
// with one it is.
TEST(AncSearch, RepeatedAssignmentAddedOnlyWithOneRepetition) {
  for (int reps : {1, 2}) {
    AncFixture f(GapData(), 5.0f);
    A::anc_search_reps(f.s()) = reps;
    NODE* root = f.Load("(3,(1*,2))");
    testing::internal::CaptureStdout();
    f.s().FinishAncSearch(A::swap_tree(f.s()), root, f.data.get(), f.ntrees);
    f.s().FinishAncSearch(A::swap_tree(f.s()), root, f.data.get(), f.ntrees);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(A::island_size(f.s()), reps == 1 ? 2 : 1) << reps;
    if (reps == 1) {
      EXPECT_FALSE(A::cube(f.s(), 2)[0][0]);
    }
    // Another assignment of the same topology is new.
    swaptest::BuildTree(A::swap_tree(f.s()), 3, "(3*,(1*,2))");
    f.s().FinishAncSearch(A::swap_tree(f.s()), root, f.data.get(), f.ntrees);
    EXPECT_EQ(A::island_size(f.s()), reps == 1 ? 3 : 2) << reps;
  }
}

// An assignment at the island debt but below the best debt discards the
// stored optimal trees; the island's cubes move down with them, so island
// tree k is still tabled at ntrees+k.
TEST(AncSearch, DiscardingStoredTreesKeepsTheIslandCubes) {
  AncFixture f(GapData(), 5.0f);
  f.ntrees = 2;
  auto a = ParseTree(3, "(1,(2,3))");
  auto b = ParseTree(3, "(2,(1,3))");
  A::StoreOptimal(f.s(), a.get(), 1);
  A::StoreOptimal(f.s(), b.get(), 2);
  A::best_debt(f.s()) = 6.0f;
  auto first = ParseTree(3, "(3,(1*,2))");
  A::StartIsland(f.s(), first.get(), 5.0f, f.ntrees);
  A::topology_stored(f.s()) = true;
  A::anc_search_reps(f.s()) = 2;
  NODE* root = f.Load("(3,(1*,2))");
  testing::internal::CaptureStdout();
  f.s().FinishAncSearch(A::swap_tree(f.s()), root, f.data.get(), f.ntrees);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(f.ntrees, 0);
  EXPECT_EQ(A::best_debt(f.s()), 5.0f);
  // The same assignment is recognised in its moved cube.
  EXPECT_EQ(A::island_size(f.s()), 1);
  EXPECT_TRUE(CompareCubes(A::cube(f.s(), 1), A::work_cube(f.s()), f.data->GetNTaxa()));
  EXPECT_TRUE(A::cube(f.s(), 1)[0][0]);
}

// Tree (3,(1,2)) of GapData scores 8 without ancestors; the ceiling (tip 1
// saves 3) makes 5 reachable. With no repetitions the ceiling is 0.
TEST(AncSearch, DebtCeilingDropsATreeWithoutAnySearch) {
  struct Case {
    int reps;
    float island_debt;
    long long judged;
  } cases[] = {{1, 4.9f, 0}, {1, 5.0f, 6}, {0, 7.9f, 0}, {0, 8.0f, 6}};
  for (const Case& c : cases) {
    for (bool method : {false, true}) {
      AncFixture f(GapData(), c.island_debt);
      A::single_outgroup(f.s()) = true;
      A::anc_search_reps(f.s()) = c.reps;
      A::max_savings_method(f.s()) = method;
      f.Load("(3,(1,2))");
      testing::internal::CaptureStdout();
      f.s().beginAncSearch(f.data.get(), f.ntrees);
      const std::string out = testing::internal::GetCapturedStdout();
      EXPECT_EQ(f.s().GetTreesJudged(), c.judged) << c.reps << " " << c.island_debt;
      if (c.judged == 0) {
        EXPECT_EQ(out, "");
        EXPECT_EQ(A::island_size(f.s()), 0);
      }
    }
  }
}

// Without a single outgroup taxon every rooting is tried: (3,(1,2)),
// (1,(2,3)) and (2,(1,3)); only rootings whose ceiling reaches the island
// are searched, and the best assignment over all rootings is kept.
TEST(AncSearch, EveryRootingIsJudgedWithoutAnOutgroup) {
  AncFixture f(GapData(), 100.0f);
  f.Load("(3,(1,2))");
  testing::internal::CaptureStdout();
  f.s().beginAncSearch(f.data.get(), f.ntrees);
  testing::internal::GetCapturedStdout();
  // Best over all rootings and assignments, worked out by enumeration.
  float best = 1e9f;
  for (const char* rooted : {"(3,(1,2))", "(1,(2,3))", "(2,(1,3))"})
    for (const std::string& a : AllowedAssignments(rooted, 3)) {
      auto t = ParseTree(3, a);
      best = std::min(best, swaptest::Rescore(t.get(), f.data.get()));
    }
  EXPECT_EQ(A::island_debt(f.s()), best);
  ASSERT_GE(A::island_size(f.s()), 1);
  for (int k = 1; k <= A::island_size(f.s()); ++k)
    EXPECT_EQ(swaptest::Rescore(A::island_tree(f.s(), k), f.data.get()), best) << k;
}

// With two outgroup taxa only the rootings that put a clade of outgroup
// taxa on one side of the root are searched: of the five rootings of
// ((1,2),(3,4)) those on 1, on 2 and between the cherries.
TEST(AncSearch, OnlyAdmissibleRootingsAreSearched) {
  for (bool outgroup : {false, true}) {
    AncFixture f(FlatData(4), 0.0f);
    if (outgroup) {
      f.s().SetOutgroup(1, true);
      f.s().SetOutgroup(2, true);
      f.s().outgroup_set = true;
    }
    f.Load("((1,2),(3,4))");
    testing::internal::CaptureStdout();
    f.s().beginAncSearch(f.data.get(), f.ntrees);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const int size = A::island_size(f.s());
    std::set<std::string> rootings;
    for (int k = 1; k <= size; ++k) {
      NODE* tree = A::island_tree(f.s(), k);
      UnfixTree(tree, f.data->GetNTaxa());
      rootings.insert(Describe(tree, 4));
    }
    if (outgroup)
      EXPECT_EQ(rootings,
                (std::set<std::string>{"(1,(2,(3,4)))", "(2,(1,(3,4)))", "((1,2),(3,4))"}));
    else
      EXPECT_EQ(rootings.size(), 5u);
  }
}

// A rearranged topology equal to a marked stored optimal tree ends the
// replicate and credits the island holding that tree; one equal to a
// marked island tree is not searched again.
TEST(AncSearch, KnownTopologiesAreNotSearched) {
  for (bool single : {true, false}) {
    // The first rooting tried: the tree itself under a single outgroup
    // taxon, otherwise the rooting on tip 1.
    AncFixture f(GapData(), 100.0f);
    A::single_outgroup(f.s()) = single;
    auto stored = ParseTree(3, single ? "(3,(1,2))" : "(1,(2,3))");
    f.ntrees = 1;
    A::StoreOptimal(f.s(), stored.get(), 1);
    A::n_islands(f.s()) = 1;
    A::island(f.s(), 1) = ISLAND{1, 1, 1, 1, 1, 5.0f};
    f.Load("(3,(1,2))");
    testing::internal::CaptureStdout();
    f.s().beginAncSearch(f.data.get(), f.ntrees);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\t*** Topology identical to a previous optimal tree\n");
    EXPECT_TRUE(A::hit_optimal(f.s()));
    EXPECT_TRUE(A::abort_swap(f.s()));
    EXPECT_EQ(A::island(f.s(), 1).hits, 2);
    EXPECT_EQ(f.s().GetTreesJudged(), 0);

    // The same topology as a marked island tree instead.
    AncFixture g(GapData(), 100.0f);
    A::single_outgroup(g.s()) = single;
    A::StartIsland(g.s(), stored.get(), 100.0f, 0);
    g.Load("(3,(1,2))");
    testing::internal::CaptureStdout();
    g.s().beginAncSearch(g.data.get(), g.ntrees);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(g.s().GetTreesJudged(), 0);
    EXPECT_EQ(A::island_size(g.s()), 1);
  }
}

}  // namespace

// A stop request (interrupt, time limit) ends both ancestor searches before
// they judge or change anything: on large trees tied gains make the walk
// branch both ways, so waiting for the next complete assignment could take
// a very long time.
TEST(AncSearch, StopRequestEndsBothSearchesAtOnce) {
  AncFixture f(FlatData(5), 0.0f);
  NODE* root = f.Load("(5,(4,(3,(1,2))))");
  const long long before = f.s().GetTreesJudged();
  int* seq = A::addition_sequence(f.s());
  for (int k = 1; k <= 5; ++k) seq[k] = k;
  const unsigned long long rows = f.data->RowsRevision();
  RequestStop(StopReason::kTimeLimit);
  f.s().FullAncSearch(A::swap_tree(f.s()), root, 1, f.data.get(), f.ntrees);
  f.s().HeuristicAncSearch(A::swap_tree(f.s()), root, 1, f.data.get(), f.ntrees);
  ClearStopRequest();
  EXPECT_EQ(f.s().GetTreesJudged(), before);
  EXPECT_EQ(A::island_size(f.s()), 0);
  EXPECT_EQ(f.data->RowsRevision(), rows);  // no final sets were made
  EXPECT_EQ(Describe(A::swap_tree(f.s()), 5), "(5,(4,(3,(1,2))))");
}

// ANCREPS may ask for a million heuristic walks and as many ceiling passes:
// after a stop request neither loop goes on drawing its tip orders.
TEST(AncSearch, StopRequestEndsTheRepeatedWalksAndCeilingPasses) {
  AncFixture f(FlatData(5), 0.0f);
  NODE* root = f.Load("(5,(4,(3,(1,2))))");
  A::anc_search_type(f.s()) = true;
  A::anc_search_reps(f.s()) = 1000000;
  int reps = 1000000;
  random_draws::SeedSearchDraws(5);
  RequestStop(StopReason::kTimeLimit);
  A::SearchAncestors(f.s(), A::swap_tree(f.s()), root, f.data.get(), f.ntrees);
  f.s().MaxStratSavings(A::swap_tree(f.s()), f.data.get(), &reps, false);
  ClearStopRequest();
  const int next = random_draws::SearchDraw();
  random_draws::SeedSearchDraws(5);
  EXPECT_EQ(next, random_draws::SearchDraw());  // nothing was drawn
  EXPECT_EQ(A::island_size(f.s()), 0);
}
