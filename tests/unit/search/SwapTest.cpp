// Branch swapping without a stratigraphic character: the rearrangements
// made, and how each is judged against the island and the stored trees.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "SwapTestUtil.h"
#include "tests/support/CoutCapture.h"
#include "tree/Cube.h"
#include "tree/Reroot.h"
#include "tree/TreeStore.h"

using swaptest::Describe;
using swaptest::MakeData;
using swaptest::ParseTree;

namespace {

using A = SwapTestAccess;

struct SwapFixture : swaptest::SearchFixture {
  explicit SwapFixture(std::unique_ptr<DATA> d, int channel = 200, int max_trees = 210)
      : SearchFixture(std::move(d), channel, max_trees) {}

  // Starts the island from the tree (rooted canonically on taxon 1) at its
  // own debt, which is also the best debt unless one is given.
  void Start(const std::string& text, float best = -1.0f) {
    auto t = ParseTree(n(), text);
    Reroot(t.get(), &t.get()[1], data->GetNTaxa());
    const float d = swaptest::Rescore(t.get(), data.get());
    A::StartIsland(s(), t.get(), d, ntrees);
    A::best_debt(s()) = best < 0.0f ? d : best;
  }
  std::string Swap() {
    return testsupport::Captured([&] { s().SingleHeuristicSearch(data.get(), ntrees); });
  }
  // Stores the tree as the one optimal tree, held by island record 1 of
  // the given debt.
  void StoreOneOptimal(const std::string& text, float island_debt) {
    auto tree = ParseTree(n(), text);
    ntrees = 1;
    A::StoreOptimal(s(), tree.get(), 1);
    A::n_islands(s()) = 1;
    A::island(s(), 1) = ISLAND{1, 1, 1, 1, 1, island_debt};
  }
};

// One character in which only taxon 1 differs: every tree has debt 1.
std::unique_ptr<DATA> FlatData(int n) {
  std::vector<std::string> rows(n, "0");
  rows[0] = "1";
  return MakeData(rows);
}

TEST(Swap, ThreeTaxaHaveNoRearrangement) {
  SwapFixture f(FlatData(3));
  f.Start("(1,(2,3))");
  EXPECT_EQ(f.Swap(), "\tSwapping Tree 1 of 1\n");
  EXPECT_EQ(f.s().GetTreesJudged(), 0);
  EXPECT_EQ(A::island_size(f.s()), 1);
}

// With every tree equal, the island closes over the whole neighbourhood:
// all (2n-5)!! unrooted topologies (rooted on taxon 1), each exactly once,
// in canonical form, and the tree being swapped is never changed.
TEST(Swap, EqualTreesJoinTheIslandOnceEach) {
  struct Case {
    int n;
    const char* start;
    int topologies;
  } cases[] = {
      {4, "((1,2),(3,4))", 3}, {5, "(1,(2,(3,(4,5))))", 15}, {6, "((1,2),((3,4),(5,6)))", 105}};
  for (Case c : cases) {
    SwapFixture f(FlatData(c.n));
    f.Start(c.start);
    const std::string first = Describe(A::island_tree(f.s(), 1), c.n);
    const std::string out = f.Swap();
    ASSERT_EQ(A::island_size(f.s()), c.topologies) << c.n;
    EXPECT_EQ(Describe(A::island_tree(f.s(), 1), c.n), first);
    std::set<std::string> seen;
    for (int k = 1; k <= c.topologies; ++k) {
      NODE* tree = A::island_tree(f.s(), k);
      seen.insert(Describe(tree, c.n));
      EXPECT_EQ(GetRoot(tree, &c.n)->index, c.n + 1);
      EXPECT_EQ(GetRoot(tree, &c.n)->ldesc->index, 1);
      EXPECT_TRUE(A::cube(f.s(), k)[0][0]);
      for (int j = 1; j < k; ++j)
        EXPECT_FALSE(CompareCubes(A::cube(f.s(), j), A::cube(f.s(), k), &c.n)) << j << " " << k;
    }
    EXPECT_EQ(static_cast<int>(seen.size()), c.topologies);
    // Every island tree swapped in turn, one line each, the count growing
    // with the island.
    std::istringstream lines(out);
    std::string line, last;
    int k = 0;
    while (std::getline(lines, line)) {
      last = line;
      ++k;
      EXPECT_EQ(line.rfind("\tSwapping Tree " + std::to_string(k) + " of ", 0), 0u) << line;
    }
    EXPECT_EQ(k, c.topologies);
    EXPECT_EQ(last, "\tSwapping Tree " + std::to_string(k) + " of " + std::to_string(k));
  }
}

TEST(Swap, AFullIslandDropsEqualTreesSilently) {
  SwapFixture f(FlatData(5), 4);
  f.Start("(1,(2,(3,(4,5))))");
  const std::string out = f.Swap();
  EXPECT_EQ(A::island_size(f.s()), 4);
  EXPECT_EQ(out,
            "\tSwapping Tree 1 of 1\n\tSwapping Tree 2 of 4\n\tSwapping Tree 3 of 4\n"
            "\tSwapping Tree 4 of 4\n");
}

// Taxa 1 and 3 share a derived state, as do 2 and 4 in a second character:
// ((1,3),(2,4)) costs 2, the other two topologies 4.
std::unique_ptr<DATA> PairData() { return MakeData({"10", "01", "10", "01"}); }

TEST(Swap, ABetterTreeEmptiesTheIslandAndRestartsIt) {
  SwapFixture f(PairData());
  // One stored optimal tree at the old best debt.
  f.StoreOneOptimal("(1,(4,(2,3)))", 4.0f);
  f.Start("(1,(2,(3,4)))");
  const std::string out = f.Swap();
  EXPECT_EQ(out,
            "\tSwapping Tree 1 of 1\t Better cladogram of length 2\n"
            "\tSwapping Tree 1 of 1\n");
  EXPECT_EQ(A::island_size(f.s()), 1);
  EXPECT_EQ(Describe(A::island_tree(f.s(), 1), 4), "(1,(3,(2,4)))");
  EXPECT_EQ(A::island_debt(f.s()), 2.0f);
  EXPECT_EQ(A::best_debt(f.s()), 2.0f);
  EXPECT_EQ(f.ntrees, 0);
  EXPECT_EQ(A::island(f.s(), 1).first, -1);
  EXPECT_EQ(A::island(f.s(), 1).last, -1);
  EXPECT_TRUE(A::cube(f.s(), 1)[0][0]);
}

TEST(Swap, MeetingAStoredOptimalTreeEndsTheReplicate) {
  SwapFixture f(PairData());
  f.StoreOneOptimal("(1,(3,(2,4)))", 2.0f);
  f.Start("(1,(2,(3,4)))", 2.0f);
  const std::string out = f.Swap();
  EXPECT_EQ(out, "\tSwapping Tree 1 of 1\t*** Found a previous optimal cladogram\n");
  EXPECT_TRUE(A::hit_optimal(f.s()));
  EXPECT_EQ(A::island(f.s(), 1).hits, 2);
  EXPECT_EQ(A::island_debt(f.s()), 4.0f);
  EXPECT_EQ(f.ntrees, 1);
}

TEST(Swap, IslandTreesWithAClearedMarkAreNotSwapped) {
  SwapFixture f(FlatData(3));
  f.Start("(1,(2,3))");
  CopyTree(A::island_tree(f.s(), 1), A::island_tree(f.s(), 2), f.data->GetNTaxa());
  AddTreeToCube(A::island_tree(f.s(), 2), A::cube(f.s(), 2), f.data->GetNTaxa());
  A::cube(f.s(), 2)[0][0] = false;
  A::island_size(f.s()) = 2;
  A::cube(f.s(), 1)[0][0] = false;  // tree 1 is swapped whatever its mark
  EXPECT_EQ(f.Swap(), "\tSwapping Tree 1 of 2\n\tSwapping Tree 2 of 2\t Identical topology\n");
}

}  // namespace
