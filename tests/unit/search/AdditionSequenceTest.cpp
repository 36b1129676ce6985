// Addition sequences and stepwise addition.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "SwapTestUtil.h"
#include "search/AdditionSequence.h"
#include "tree/Cube.h"
#include "tree/OwnedTree.h"
#include "tree/TreeStore.h"
#include "util/Alloc.h"
#include "util/OwnedMatrix.h"
#include "util/StopRequest.h"

using swaptest::Describe;
using swaptest::MakeData;
using swaptest::ParseTree;
using swaptest::Rescore;

TEST(AdditionSequence, RandomSequenceIsAlwaysAPermutation) {
  for (int n : {1, 2, 3, 7, 40}) {
    for (unsigned seed : {1u, 2u, 99u}) {
      SCOPED_TRACE("n " + std::to_string(n) + " seed " + std::to_string(seed));
      srand(seed);
      std::vector<int> seq(n + 1, 0);
      PutRandomAdditionSequence(seq.data(), &n);
      std::vector<int> sorted(seq.begin() + 1, seq.end());
      std::sort(sorted.begin(), sorted.end());
      std::vector<int> expected(n);
      std::iota(expected.begin(), expected.end(), 1);
      EXPECT_EQ(sorted, expected);
      EXPECT_EQ(seq[0], 0);  // index 0 is never written
    }
  }
}

TEST(AdditionSequence, SimpleAndStratSequences) {
  int n = 4;
  int* simple = GetSimpleAdditionSequence(&n);
  EXPECT_EQ(std::vector<int>(simple + 1, simple + 5), (std::vector<int>{1, 2, 3, 4}));
  free_vector(simple);

  // First intervals 2, 0, 1, 0 over a character of three interval states.
  auto data = MakeData({"0", "1", "0", "1"}, {}, {{2, 2}, {0, 1}, {1, 2}, {0, 0}});
  std::vector<int> put(n + 1, 0);
  PutStratAdditionSequence(put.data(), data.get());
  EXPECT_EQ(std::vector<int>(put.begin() + 1, put.end()), (std::vector<int>{2, 4, 3, 1}));
  int* got = GetStratAdditionSequence(data.get());  // from interval 1 on
  EXPECT_EQ(std::vector<int>(got + 1, got + 5), (std::vector<int>{3, 1, 0, 0}));
  free_vector(got);
}

TEST(AdditionSequence, DefaultLadder) {
  int n = 4;
  OwnedTree tree(n);
  PutDefaultLadder(tree.get(), n);
  EXPECT_EQ(Describe(tree.get(), n), "(1,(2,(3,4)))");
  EXPECT_EQ(GetRoot(tree.get(), &n)->index, n + 1);
}

TEST(AdditionSequence, TwoTaxaGiveTheCherryInTheFirstInternalSlot) {
  auto data = MakeData({"0", "1"});
  int n = 2;
  OwnedTree tree(n);
  int seq[] = {0, 2, 1};
  GetStepwiseAdditionTree(tree.get(), seq, data.get());
  NODE* root = GetRoot(tree.get(), &n);
  EXPECT_EQ(root->index, 3);
  EXPECT_EQ(Describe(tree.get(), n), "(2,1)");
  EXPECT_EQ(tree[1].anc, root);
  EXPECT_EQ(tree[2].sister, &tree[1]);
}

// Three taxa, identity sequence: taxon 3 is tried above the root, then on the
// branch to the left descendant of slot 4 (taxon 1), then on the right one
// (taxon 2); the first position with the least debt wins.
TEST(AdditionSequence, ThreeTaxaTryRootThenLeftThenRightAndKeepTheFirstBest) {
  const std::vector<std::string> positions = {"(3,(1,2))", "((3,1),2)", "(1,(3,2))"};
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> ranges;  // empty: no strata, all equal
    int expected;                             // index into positions
  };
  const std::vector<Case> cases = {
      {"no strata: all positions equal, the root wins", {}, 0},
      {"strata, all positions equal: the root wins", {{0, 0}, {5, 5}, {0, 0}}, 0},
      {"strata favour the root", {{2, 2}, {4, 4}, {0, 0}}, 0},
      {"strata favour the left branch", {{4, 4}, {0, 0}, {2, 2}}, 1},
      {"strata favour the right branch", {{0, 0}, {2, 2}, {4, 4}}, 2},
  };
  int n = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto data = MakeData({"00", "01", "11"}, {}, c.ranges);
    std::vector<float> debts;
    for (const std::string& p : positions)
      debts.push_back(Rescore(ParseTree(n, p).get(), data.get()));
    // The case really singles out the expected position.
    for (int i = 0; i < 3; i++) {
      if (i < c.expected) {
        EXPECT_GT(debts[i], debts[c.expected]);
      } else if (i > c.expected) {
        EXPECT_GE(debts[i], debts[c.expected]);
      }
    }
    OwnedTree tree(n);
    int seq[] = {0, 1, 2, 3};
    GetStepwiseAdditionTree(tree.get(), seq, data.get());
    auto expected = ParseTree(n, positions[c.expected]);
    EXPECT_TRUE(CompareTopologies(tree.get(), expected.get(), &n))
        << "got " << Describe(tree.get(), n);
    EXPECT_FLOAT_EQ(Rescore(tree.get(), data.get()), debts[c.expected]);
  }
}

// Four taxa, identity sequence: ties for taxon 4 between two branches go to
// the lower internal slot, and within a slot to the left branch. Slot 5 is
// the first cherry, slot 6 the node through which taxon 3 entered.
TEST(AdditionSequence, FourTaxaTiesGoToTheLowerSlotAndTheLeftBranch) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> ranges;
    const char* expected;
    const char* tied_later;  // the same debt, tried later
  };
  const std::vector<Case> cases = {
      {"left before right in slot 6",
       {{0, 0}, {2, 2}, {1, 1}, {2, 2}},
       "(1,((4,3),2))",
       "(1,(3,(4,2)))"},
      {"slot 5 before slot 6", {{1, 1}, {2, 2}, {0, 0}, {2, 2}}, "(3,(1,(4,2)))", "(3,(4,(1,2)))"},
      {"slot 5 left before slot 6 left",
       {{2, 2}, {0, 0}, {2, 2}, {1, 1}},
       "((4,(3,1)),2)",
       "(((4,3),1),2)"},
  };
  int n = 4;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto data = MakeData({"01", "01", "10", "11"}, {}, c.ranges);
    const float debt = Rescore(ParseTree(n, c.expected).get(), data.get());
    ASSERT_FLOAT_EQ(Rescore(ParseTree(n, c.tied_later).get(), data.get()), debt);
    OwnedTree tree(n);
    int seq[] = {0, 1, 2, 3, 4};
    GetStepwiseAdditionTree(tree.get(), seq, data.get());
    auto expected = ParseTree(n, c.expected);
    EXPECT_TRUE(CompareTopologies(tree.get(), expected.get(), &n))
        << "got " << Describe(tree.get(), n);
  }
}

// A reused array keeps old ancestor marks until the tip is displaced in a
// trial; every tip but the last of the sequence is displaced once.
TEST(AdditionSequence, OldAncestorMarksSurviveOnlyOnTheLastTaxon) {
  auto data = MakeData({"00", "01", "11", "10"});
  int n = 4;
  OwnedTree tree(n);
  swaptest::BuildTree(tree.get(), n, "((1*,2),(3,4*))");
  int seq[] = {0, 1, 2, 3, 4};
  GetStepwiseAdditionTree(tree.get(), seq, data.get());
  EXPECT_FALSE(tree[1].fixed);
  EXPECT_TRUE(tree[4].fixed);
  // Whatever the order, the result is a complete tree of all taxa.
  OwnedMatrix<bool> cube(2 * n, n + 1);
  AddTreeToCube(tree.get(), cube, &n);
  NODE* root = GetRoot(tree.get(), &n);
  for (int t = 1; t <= n; t++) EXPECT_TRUE(cube[root->index][t]);
}

TEST(AdditionSequence, StepwiseTreeIsCompleteAndLadderized) {
  auto data = MakeData({"000000", "110000", "111100", "111111", "001111", "000011"});
  int n = 6;
  OwnedTree tree(n);
  int seq[] = {0, 4, 1, 6, 2, 5, 3};
  GetStepwiseAdditionTree(tree.get(), seq, data.get());
  int used = 0;
  for (int i = 1; i <= 2 * n - 1; i++) {
    if (tree[i].anc == nullptr) used++;
    if (!tree[i].tip) {
      ASSERT_NE(tree[i].ldesc, nullptr);
      EXPECT_LE(tree[i].ldesc->richness.value_or(1), tree[i].rdesc->richness.value_or(1));
    }
  }
  EXPECT_EQ(used, 1);  // one root
}

// A stop request is answered inside the stepwise addition: on thousands of
// taxa one addition runs for minutes. The addition gives up, and the search
// ends before the replicate's first line with nothing kept.
TEST(AdditionSequence, StopRequestEndsTheStepwiseAddition) {
  std::vector<std::string> rows;
  std::mt19937 rng(5);
  for (int t = 0; t < 2000; ++t) {
    std::string row;
    for (int k = 0; k < 40; ++k) row += static_cast<char>('0' + rng() % 2);
    rows.push_back(row);
  }
  auto data = MakeData(rows);
  std::vector<int> seq(rows.size() + 1);
  std::iota(seq.begin(), seq.end(), 0);
  OwnedTree tree(*data->GetNTaxa());
  RequestStop(StopReason::kTimeLimit);
  EXPECT_FALSE(GetStepwiseAdditionTree(tree.get(), seq.data(), data.get()));
  ClearStopRequest();

  swaptest::TempWorkDir dir;
  HeuristicSearchClass s(data->GetNTaxa());
  s.SetSeed(3);
  s.SetSearchReps(2);
  s.SetMaxTrees(4);
  // Asked for while the first addition runs (it takes minutes here).
  std::thread stopper([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    RequestStop(StopReason::kTimeLimit);
  });
  const swaptest::SearchOutcome got = swaptest::RunSearch(s, data.get());
  stopper.join();
  ClearStopRequest();
  EXPECT_EQ(got.out.find("AddSeqRep"), std::string::npos) << got.out;
  EXPECT_NE(got.out.find("with 0 of 2 replicates complete; no tree was kept"), std::string::npos)
      << got.out;
  EXPECT_EQ(got.trees, "");
}
