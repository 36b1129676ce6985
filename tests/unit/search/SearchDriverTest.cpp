// Island records and table, the temporary tree file, and whole searches.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DriverTestAccess.h"
#include "SwapTestUtil.h"
#include "tests/support/CoutCapture.h"
#include "tests/support/Files.h"
#include "tree/Cube.h"
#include "tree/OwnedTreeList.h"
#include "tree/TreeStore.h"
#include "util/Alloc.h"

using swaptest::BuildTree;
using swaptest::Describe;
using swaptest::MakeData;
using swaptest::Rescore;
using swaptest::TempWorkDir;
using A = DriverTestAccess;
using testsupport::ReadFile;

namespace {

const char kTableHead[] = "\n\tIsland\tDebt\tNTrees(NTops)\tFirst-Last\tTimes Hit\n";

int CountOf(const std::string& text, const std::string& what) {
  int count = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) count++;
  return count;
}

std::string Table(HeuristicSearchClass& s) {
  return testsupport::Captured([&] { s.PrintIslandData(); });
}

// Runs a whole search and returns what it printed.
std::string Search(HeuristicSearchClass& s, DATA* data, NODE** optimal, int& ntrees) {
  return testsupport::Captured([&] { s.HeuristicSearch(data, optimal, ntrees); });
}

}  // namespace

// Islands closing one after another: an optimal island, two equal worse
// islands sharing a record, a worse island of another size, then a better
// island that takes the place of every stored tree.
TEST(SearchIslands, RecordsTableAndTemporaryTreeFile) {
  TempWorkDir dir;
  auto data = MakeData({"00", "01", "11", "10"});
  int* n = data->GetNTaxa();
  HeuristicSearchClass s(n);
  A::Allocate(s, data.get());
  OwnedTreeList optimal(*s.GetMaxTrees(), *n);
  int ntrees = 0;

  BuildTree(A::island_tree(s, 1), *n, "((1,2),(3,4))");
  EXPECT_EQ(
      testsupport::Captured([&] { A::Close(s, data.get(), optimal, ntrees, 1, 10.0f, 10.0f); }),
      "");
  EXPECT_EQ(ntrees, 1);
  EXPECT_EQ(Table(s),
            std::string(kTableHead) + "         1    10             1(1)          1         1\n");
  EXPECT_EQ(CountOf(ReadFile("trees_temp.nex"), "\tTREE\t"), 1);

  BuildTree(A::island_tree(s, 1), *n, "(1,(2,(3,4)))");
  BuildTree(A::island_tree(s, 2), *n, "(1,(3,(2,4)))");
  for (int rep = 0; rep < 2; rep++) {
    EXPECT_EQ(
        testsupport::Captured([&] { A::Close(s, data.get(), optimal, ntrees, 2, 12.0f, 10.0f); }),
        "\t*** Unoptimal Island found with 2 trees of length 12\n");
  }
  testsupport::Captured([&] { A::Close(s, data.get(), optimal, ntrees, 1, 12.0f, 10.0f); });
  EXPECT_EQ(ntrees, 1);
  EXPECT_EQ(A::n_islands(s), 3);
  A::CreditHit(s, 1);  // a later replicate meets stored tree 1
  EXPECT_EQ(Table(s), std::string(kTableHead) +
                          "         1    10             1(1)          1         2\n"
                          "         2    12             2(2)        ---         2\n"
                          "         3    12             1(1)        ---         1\n");

  BuildTree(A::island_tree(s, 1), *n, "(4,(3,(1,2)))");
  BuildTree(A::island_tree(s, 2), *n, "(4,(1,(2,3)))");
  EXPECT_EQ(
      testsupport::Captured([&] { A::Close(s, data.get(), optimal, ntrees, 2, 8.5f, 10.0f); }), "");
  EXPECT_EQ(ntrees, 2);
  EXPECT_EQ(Describe(optimal[1], *n), "(4,(3,(1,2)))");
  EXPECT_EQ(Describe(optimal[2], *n), "(4,(1,(2,3)))");
  EXPECT_EQ(A::island(s, 1).first, -1);
  EXPECT_EQ(A::island(s, 1).last, -1);
  EXPECT_EQ(Table(s), std::string(kTableHead) +
                          "         1    10             1(1)        ---         2\n"
                          "         2    12             2(2)        ---         2\n"
                          "         3    12             1(1)        ---         1\n"
                          "         4   8.5             2(2)          1-2         1\n");
  const std::string file = ReadFile("trees_temp.nex");
  EXPECT_EQ(CountOf(file, "\tTREE\t"), 2);
  EXPECT_NE(file.find("Tree_1 = \t[&R]\t(4,(3,(1,2)));"), std::string::npos);
  EXPECT_NE(file.find("Tree_2 = \t[&R]\t(4,(1,(2,3)));"), std::string::npos);

  // A hit on a stored tree now credits only the island that holds it.
  A::CreditHit(s, 2);
  EXPECT_EQ(A::island(s, 4).hits, 2);
  EXPECT_EQ(A::island(s, 1).hits, 2);
}

// At most max_trees-1 trees are stored; the record still spans the whole
// island, and a stored tree repeating an earlier topology loses its mark.
TEST(SearchIslands, TreeLimitAndRepeatedTopologies) {
  TempWorkDir dir;
  auto data = MakeData({"00", "01", "11", "10"});
  int* n = data->GetNTaxa();
  struct Case {
    int max_trees;
    int island;
    int stored;
  };
  for (const Case& c : std::vector<Case>{{3, 3, 2}, {1001, 1001, 1000}, {1001, 5, 5}}) {
    SCOPED_TRACE("max trees " + std::to_string(c.max_trees));
    HeuristicSearchClass s(n);
    s.SetMaxTrees(c.max_trees);
    A::Allocate(s, data.get());
    OwnedTreeList optimal(*s.GetMaxTrees(), *n);
    int ntrees = 0;
    BuildTree(A::island_tree(s, 1), *n, "((1,2),(3,4))");
    BuildTree(A::island_tree(s, 2), *n, "((1*,2),(3,4))");  // same topology
    for (int k = 3; k <= c.island; k++) BuildTree(A::island_tree(s, k), *n, "(1,(2,(3,4)))");
    A::Close(s, data.get(), optimal, ntrees, c.island, 4.0f, 4.0f);
    EXPECT_EQ(ntrees, c.stored);
    EXPECT_EQ(A::island(s, 1).first, 1);
    EXPECT_EQ(A::island(s, 1).last, c.island);
    EXPECT_EQ(A::island(s, 1).ntops, 2);
    EXPECT_TRUE(A::cube(s, 1)[0][0]);
    EXPECT_FALSE(A::cube(s, 2)[0][0]);
    if (c.stored >= 3) {
      EXPECT_TRUE(A::cube(s, 3)[0][0]);
    }
    if (c.stored > 3) {
      EXPECT_FALSE(A::cube(s, 4)[0][0]);
    }
    EXPECT_TRUE(optimal[2][1].fixed);
    EXPECT_EQ(CountOf(ReadFile("trees_temp.nex"), "\tTREE\t"), c.stored);
  }
}

// Three taxa rooted on taxon 1 have one topology: every replicate after the
// first meets the stored tree and credits its island.
TEST(SearchDriver, ThreeTaxaRepeatTheStoredTree) {
  TempWorkDir dir;
  auto data = MakeData({"00", "01", "11"});
  HeuristicSearchClass s(data->GetNTaxa());
  s.SetSearchReps(3);
  s.SetSeed(1);
  OwnedTreeList optimal(*s.GetMaxTrees(), *data->GetNTaxa());
  int ntrees = -1;
  const std::string out = Search(s, data.get(), optimal, ntrees);
  EXPECT_EQ(out,
            "\n\n***********************************************\n"
            "Beginning Heuristic Search (3 RandSeqAdd reps)\n"
            "\tNo outgroup specified\n"
            "\nAddSeqRep 1 of 3\t0 optimal trees\t2 total debt\n"
            "\tBeginning search with 1 tree(s) of length 2\n"
            "\tSwapping Tree 1 of 1\n"
            "\nAddSeqRep 2 of 3\t1 optimal trees\t2 total debt\n"
            "\t*** Random Addition Topology was identical to one previously found\n"
            "\nAddSeqRep 3 of 3\t1 optimal trees\t2 total debt\n"
            "\t*** Random Addition Topology was identical to one previously found\n" +
                std::string(kTableHead) +
                "         1     2             1(1)          1         3\n");
  ASSERT_EQ(ntrees, 1);
  EXPECT_EQ(Describe(optimal[1], 3), "(1,(2,3))");
  EXPECT_EQ(GetRoot(optimal[1], data->GetNTaxa())->index, 4);
}

// No replicates: the banner (in each of its forms), the outgroup report and
// an empty island table.
TEST(SearchDriver, ZeroReplicates) {
  TempWorkDir dir;
  struct Case {
    bool strat;
    bool heuristic;
    int anc_reps;
    const char* banner_end;
  };
  const std::vector<Case> cases = {
      {false, true, 1, ")\n"},
      {true, true, 3, ", 3 AncSearch reps)\n"},
      {true, false, 1, ", Exhaustive AncSearch)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.banner_end);
    auto data = MakeData({"00", "01", "11", "10"}, {},
                         c.strat ? std::vector<std::pair<int, int>>{{0, 1}, {1, 1}, {2, 3}, {0, 2}}
                                 : std::vector<std::pair<int, int>>{});
    HeuristicSearchClass s(data->GetNTaxa());
    int none = 0;
    s.SetStartTrees(nullptr, &none);
    s.SetAncSearchType(c.heuristic);
    s.SetAncSearchReps(c.anc_reps);
    OwnedTreeList optimal(*s.GetMaxTrees(), *data->GetNTaxa());
    int ntrees = 7;
    const std::string out = Search(s, data.get(), optimal, ntrees);
    EXPECT_EQ(out, std::string("\n\n***********************************************\n"
                               "Beginning Heuristic Search (0 RandSeqAdd reps") +
                       c.banner_end + "\tNo outgroup specified\n" + kTableHead);
    EXPECT_EQ(ntrees, 0);
  }
}

TEST(SearchDriver, FewerThanTwoTaxaSearchNothing) {
  auto data = MakeData({"0"});
  HeuristicSearchClass s(data->GetNTaxa());
  OwnedTreeList optimal(*s.GetMaxTrees(), *data->GetNTaxa());
  int ntrees = 3;
  EXPECT_EQ(Search(s, data.get(), optimal, ntrees), "");
  EXPECT_EQ(ntrees, 0);
}

// A whole search with strata: every returned tree is in canonical form,
// scores the best debt of the table, and is in the temporary tree file; the
// same seed gives the same run.
TEST(SearchDriver, StratSearchReturnsCanonicalTreesAtTheBestDebt) {
  TempWorkDir dir;
  auto data = MakeData({"00000", "10010", "11001", "11101", "01111", "10100"}, {},
                       {{0, 1}, {1, 2}, {2, 2}, {3, 4}, {4, 4}, {1, 3}});
  int* n = data->GetNTaxa();
  std::string first_run;
  for (int run = 0; run < 2; run++) {
    HeuristicSearchClass s(n);
    s.SetSearchReps(3);
    s.SetSeed(11);
    s.SetOutgroup(1, true);
    s.outgroup_set = true;
    OwnedTreeList optimal(*s.GetMaxTrees(), *n);
    int ntrees = 0;
    const std::string out = Search(s, data.get(), optimal, ntrees);
    if (run == 0) {
      first_run = out;
    } else {
      EXPECT_EQ(out, first_run);
    }
    EXPECT_NE(out.find("Beginning Heuristic Search (3 RandSeqAdd reps, 1 AncSearch reps)\n"
                       "\tOutgroup is:\tTaxon_1 \n"),
              std::string::npos);
    ASSERT_GE(ntrees, 1);
    float best = 1e30f;
    for (int i = 1; i <= ntrees; i++) best = std::min(best, Rescore(optimal[i], data.get()));
    for (int i = 1; i <= ntrees; i++) {
      SCOPED_TRACE(Describe(optimal[i], *n));
      NODE* root = GetRoot(optimal[i], n);
      EXPECT_EQ(root->index, *n + 1);
      EXPECT_TRUE(root->ldesc->index == 1 || root->rdesc->index == 1);  // rooted on the outgroup
      EXPECT_FLOAT_EQ(Rescore(optimal[i], data.get()), best);
    }
    EXPECT_EQ(CountOf(ReadFile("trees_temp.nex"), "\tTREE\t"), ntrees);
    // The outgroup marks went with the working storage; using them stays safe.
    EXPECT_FALSE(s.GetOutgroup(1));
    s.SetOutgroup(2, true);
    EXPECT_TRUE(s.GetOutgroup(2));
  }
}

// An island limit above the tree limit gets the storage it needs: with every
// tree at the same debt the island fills up to the limit.
TEST(SearchDriver, ChannelAboveTheTreeLimit) {
  TempWorkDir dir;
  auto data = MakeData({"0", "0", "0", "0", "0"});
  HeuristicSearchClass s(data->GetNTaxa());
  s.SetMaxTrees(2);
  s.SetChannel(6);
  s.SetSearchReps(2);
  s.SetSeed(3);
  OwnedTreeList optimal(*s.GetMaxTrees(), *data->GetNTaxa());
  int ntrees = 0;
  const std::string out = Search(s, data.get(), optimal, ntrees);
  EXPECT_EQ(ntrees, 1);
  EXPECT_NE(out.find("         1     0             6(6)          1-6         "), std::string::npos)
      << out;
}

// Start trees: a replicate count above the number of start trees runs the
// extra replicates from stepwise addition.
TEST(SearchDriver, ReplicatesBeyondTheStartTrees) {
  TempWorkDir dir;
  auto data = MakeData({"00", "01", "11", "10"});
  int* n = data->GetNTaxa();
  HeuristicSearchClass s(n);
  int one = 1;
  NODE** list = AllocateTreeList(&one, n);
  BuildTree(list[1], *n, "((3,4),(1,2))");
  s.SetStartTrees(list, &one);
  FreeTreeList(list, &one);
  s.SetSearchReps(3);
  s.SetSeed(2);
  OwnedTreeList optimal(*s.GetMaxTrees(), *n);
  int ntrees = 0;
  const std::string out = Search(s, data.get(), optimal, ntrees);
  EXPECT_NE(out.find("\nAddSeqRep 1 of 3\t0 optimal trees\t"), std::string::npos);
  EXPECT_NE(out.find("\nAddSeqRep 3 of 3\t"), std::string::npos);
  EXPECT_GE(ntrees, 1);
}

// A tree buffer that cannot fit is refused before any of it is made, with
// the whole need counted as its makers count it (before, the island list was
// made first and the clade tables refused only gigabytes later), and a
// buffer above a gigabyte is announced first.
TEST(SearchDriver, LargeTreeBuffersAreAnnouncedAndRefusedBeforeTheyAreMade) {
  std::vector<std::string> rows(80, "0");
  for (std::size_t t = 0; t < rows.size(); t += 2) rows[t] = "1";
  auto data = MakeData(rows);
  TempWorkDir dir;
  HeuristicSearchClass s(data->GetNTaxa());
  s.SetSeed(1);
  s.SetSearchReps(1);
  const int channel = 100000000;  // some 2.5 TB of clade tables
  s.SetChannel(channel);
  OwnedTreeList optimal(*s.GetMaxTrees(), 80);
  int ntrees = 0;
  testsupport::CoutCapture out;
  try {
    s.HeuristicSearch(data.get(), optimal, ntrees);
    FAIL() << "not refused";
  } catch (const MemoryShortfall& refused) {
    const int trees = *s.GetMaxTrees() + channel;
    EXPECT_EQ(refused.needed,
              CubeMemory(trees, 160, 81, sizeof(bool)) + TreeListMemory(channel + 1, 80));
  }
  EXPECT_NE(out.Text().find("\tThe search's tree buffers (MAXTREES " +
                            std::to_string(*s.GetMaxTrees()) + ", CHANNEL 100000000) take about "),
            std::string::npos)
      << out.Text();
}
