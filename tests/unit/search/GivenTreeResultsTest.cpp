// The ancestor search run on one given tree, outside a search.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "SwapTestUtil.h"
#include "search/HeuristicSearchClass.h"
#include "tests/support/CoutCapture.h"
#include "tree/TreeStore.h"

using swaptest::Describe;
using swaptest::MakeData;
using swaptest::ParseTree;
using swaptest::Rescore;

namespace {

// Three taxa of the same morphology found one after another (intervals 0,
// 1, 2): as given, ((3,2),1) carries two intervals of ghost lineage; with
// 2 as the ancestor of 3 and 1 as the ancestor of both, none.
TEST(BestAncestorsOnTree, FindsTheChainOfAncestorsAndKeepsTheTree) {
  for (const bool heuristic : {false, true}) {
    SCOPED_TRACE(heuristic ? "heuristic" : "exhaustive");
    auto data = MakeData({"0", "0", "0"}, {}, {{0, 0}, {1, 1}, {2, 2}});
    HeuristicSearchClass search(data->GetNTaxa());
    search.SetAncSearchType(heuristic);
    search.SetSeed(3);
    auto tree = ParseTree(3, "((3,2),1*)");
    EXPECT_FLOAT_EQ(Rescore(tree.get(), data.get()), 1.0f);
    int kept = 0;
    float debt;
    {
      testsupport::CoutCapture quiet;
      debt = search.BestAncestorsOnTree(tree.get(), data.get(), kept);
    }
    EXPECT_FLOAT_EQ(debt, 0.0f);
    EXPECT_EQ(kept, 1);
    // Same tree, same order of descendants; only the marks are new.
    EXPECT_EQ(Describe(tree.get(), 3), "((3,2*),1*)");
    EXPECT_FLOAT_EQ(Rescore(tree.get(), data.get()), 0.0f);
  }
}

TEST(BestAncestorsOnTree, WithoutStratigraphyTheTreeIsScoredUnfixed) {
  auto data = MakeData({"0", "1", "1"});
  HeuristicSearchClass search(data->GetNTaxa());
  auto tree = ParseTree(3, "((1,2*),3)");
  int kept = -1;
  const float debt = search.BestAncestorsOnTree(tree.get(), data.get(), kept);
  EXPECT_EQ(kept, 0);
  EXPECT_EQ(Describe(tree.get(), 3), "((1,2),3)");
  EXPECT_FLOAT_EQ(debt, Rescore(tree.get(), data.get()));
}

}  // namespace
