/*
 * Exercises a tree store that keeps each tree as an array of 2n slots for n taxa: slots 1 to n are
 * tips and the internal nodes start at n + 1. Links between nodes are pointers into the same
 * array, so the checks compare slot addresses, or offsets when two arrays are involved. Small
 * trees built by hand go through root finding, link derivation, fixing, copying and printing, and
 * the last tests turn to lists of arrays and the holders that own them.
 */
#include <gtest/gtest.h>

#include <utility>

#include "TreeFixtures.h"
#include "tree/OwnedTree.h"
#include "tree/OwnedTreeList.h"
#include "tree/TreeStore.h"

using treetest::Console;
using treetest::MakeTree;
using treetest::TreeArray;

namespace {

// Root 4 = (3, 5), 5 = (1, 2).
TreeArray ThreeTaxa() { return MakeTree(3, {{4, 3, 5}, {5, 1, 2}}); }

// Root 5 = (6, 7), 6 = (1, 2), 7 = (3, 4).
TreeArray FourTaxa() { return MakeTree(4, {{5, 6, 7}, {6, 1, 2}, {7, 3, 4}}); }

}  // namespace

TEST(TreeStore, FreshArrayIsNumberedAndRootedAtFirstInternalSlot) {
  int n = 4;
  TreeArray tree{n, OwnedTree(n)};
  // With n = 4 this covers slots 0 to 7; slot 0 carries its index but is not a tip.
  for (int i = 0; i < 2 * n; ++i) {
    EXPECT_EQ(tree[i].index, i);
    EXPECT_EQ(tree[i].tip, i >= 1 && i <= n) << i;
    EXPECT_FALSE(tree[i].fixed);
    EXPECT_EQ(tree[i].ldesc, nullptr);
    EXPECT_EQ(tree[i].anc, nullptr);
    EXPECT_FALSE(tree[i].bl.has_value());
    EXPECT_FALSE(tree[i].richness.has_value());
  }
  // Nothing is linked yet, so the root is simply slot n + 1 = 5.
  EXPECT_EQ(GetRoot(tree.get(), &n), &tree[5]);
}

TEST(TreeStore, GetRootSkipsDetachedSlotsAndClimbs) {
  // Slot 5 and taxon 4 are detached; the tree is 7 = (6, 3), 6 = (1, 2).
  TreeArray tree = MakeTree(4, {{7, 6, 3}, {6, 1, 2}});
  // A detached slot has slot 0 as its ancestor. With a null one, slot 5 would look like a root, as
  // in a fresh array.
  tree[5].anc = &tree[0];
  tree[4].anc = &tree[0];
  int n = 4;
  EXPECT_EQ(GetRoot(tree.get(), &n), &tree[7]);
  EXPECT_EQ(GetRootPartialTree(tree.get()), &tree[7]);

  Console console;
  PrintTree(tree.get(), &n);
  // The tabs on both sides match a number alone in the Node or Anc column, not one inside a pair
  // such as (6,3).
  EXPECT_EQ(console.Text().find("\t4\t"), std::string::npos);
  EXPECT_EQ(console.Text().find("\t5\t"), std::string::npos);
  EXPECT_NE(console.Text().find("\t7\t\t(6,3)\tROOT\t\t\n"), std::string::npos);
}

TEST(TreeStore, GetAncsDerivesAncestorAndSister) {
  TreeArray tree = FourTaxa();
  // Wipes the links MakeTree filled in, so that the values below can only come from GetAncs.
  for (int i = 1; i <= 7; ++i) {
    tree[i].anc = nullptr;
    tree[i].sister = nullptr;
  }
  GetAncs(&tree[5]);
  EXPECT_EQ(tree[5].anc, nullptr);
  EXPECT_EQ(tree[5].sister, nullptr);
  EXPECT_EQ(tree[6].anc, &tree[5]);
  EXPECT_EQ(tree[6].sister, &tree[7]);
  EXPECT_EQ(tree[3].anc, &tree[7]);
  EXPECT_EQ(tree[3].sister, &tree[4]);
  EXPECT_EQ(tree[2].sister, &tree[1]);
}

TEST(TreeStore, FixFollowsTheSisterRule) {
  TreeArray tree = ThreeTaxa();
  struct Step {
    int node;
    bool fixed_after;
    const char* message;
  };
  // The steps share one tree and their order matters: tip 2 is refused only because its sister 1
  // was fixed just before.
  const Step steps[] = {
      {4, false, "\n***\tAttempted to fix an internal node 4\n"},
      {3, true, ""},  // sister is internal
      {1, true, ""},  // sister is an unfixed tip
      {2, false, "\n***\tAttempted to fix a tip (2) that was already fixed (1)\n"},
  };
  for (const Step& step : steps) {
    Console console;
    tree[step.node].Fix();
    EXPECT_EQ(tree[step.node].fixed, step.fixed_after) << step.node;
    EXPECT_EQ(console.Text(), step.message) << step.node;
  }
  // Freeing tip 1 lifts the block on its sister.
  tree[1].Unfix();
  EXPECT_FALSE(tree[1].fixed);
  tree[2].Fix();
  EXPECT_TRUE(tree[2].fixed);
}

TEST(TreeStore, CopyTreeReproducesStructureAndKeepsSlotValues) {
  TreeArray src = MakeTree(4, {{6, 5, 4}, {5, 7, 3}, {7, 1, 2}});
  src[3].Fix();
  src[5].richness = 3;
  src[2].bl = 9.0f;

  // The target starts with another shape and its own values, which shows what CopyTree overwrites
  // (links and fixed marks, so tip 4 loses its mark) and what it leaves (bl and richness).
  TreeArray dst = FourTaxa();
  dst[4].Fix();
  dst[5].richness = 42;
  dst[2].bl = 0.5f;
  dst[6].bl = 1.5f;

  int n = 4;
  CopyTree(src.get(), dst.get(), &n);
  EXPECT_EQ(GetRoot(dst.get(), &n), &dst[6]);
  // Pointers of two arrays never compare equal, so links are compared as slot numbers, with -1 for
  // null.
  auto slot = [&](const NODE* p) { return p == nullptr ? -1 : static_cast<int>(p - dst.get()); };
  auto src_slot = [&](const NODE* p) {
    return p == nullptr ? -1 : static_cast<int>(p - src.get());
  };
  for (int i = 1; i <= 7; ++i) {
    EXPECT_EQ(slot(dst[i].ldesc), src_slot(src[i].ldesc)) << i;
    EXPECT_EQ(slot(dst[i].rdesc), src_slot(src[i].rdesc)) << i;
    EXPECT_EQ(slot(dst[i].anc), src_slot(src[i].anc)) << i;
    EXPECT_EQ(slot(dst[i].sister), src_slot(src[i].sister)) << i;
    EXPECT_EQ(dst[i].fixed, src[i].fixed) << i;
    EXPECT_EQ(dst[i].tip, src[i].tip) << i;
    EXPECT_EQ(dst[i].index, i);
  }
  EXPECT_EQ(dst[5].richness, 42);
  EXPECT_EQ(dst[2].bl, 0.5f);
  EXPECT_EQ(dst[6].bl, 1.5f);
  EXPECT_FALSE(dst[7].richness.has_value());
}

TEST(TreeStore, CopyCladeWritesOnlyTheClade) {
  TreeArray src = MakeTree(4, {{5, 6, 7}, {6, 1, 2}, {7, 4, 3}});
  TreeArray dst = MakeTree(4, {{5, 7, 6}, {7, 1, 3}, {6, 2, 4}});
  CopyClade(&src[7], dst.get());
  EXPECT_EQ(dst[7].ldesc, &dst[4]);
  EXPECT_EQ(dst[7].rdesc, &dst[3]);
  EXPECT_EQ(dst[7].anc, &dst[5]);
  EXPECT_EQ(dst[7].sister, &dst[6]);
  // Slots outside the copied clade keep their old links.
  EXPECT_EQ(dst[6].ldesc, &dst[2]);
  EXPECT_EQ(dst[5].ldesc, &dst[7]);
  // Tip 1 still names 7 as its ancestor although 7 now holds (4, 3): CopyClade alone can leave the
  // target inconsistent.
  EXPECT_EQ(dst[1].anc, &dst[7]);
}

TEST(TreeStore, UnfixTreeClearsEveryTip) {
  TreeArray tree = FourTaxa();
  tree[1].Fix();
  tree[3].Fix();
  int n = 4;
  UnfixTree(tree.get(), &n);
  for (int i = 1; i <= 7; ++i) EXPECT_FALSE(tree[i].fixed) << i;
}

TEST(TreeStore, PrintTreeWritesTheNodeTable) {
  TreeArray tree = ThreeTaxa();
  tree[3].Fix();
  int n = 3;
  Console console;
  PrintTree(tree.get(), &n);
  // The star marks a fixed tip; the root has ROOT for its ancestor and an empty sister column.
  EXPECT_EQ(console.Text(),
            "\n\tNode\tDesc\tAnc\t\tSister\n"
            "\t----\t----\t---\t\t-----\n"
            "\t1\t\t-\t\t5\t\t2\n"
            "\t2\t\t-\t\t5\t\t1\n"
            "\t3*\t\t-\t\t4\t\t5\n"
            "\t4\t\t(3,5)\tROOT\t\t\n"
            "\t5\t\t(1,2)\t4\t\t3\n"
            "\n");
}

TEST(TreeStore, TreeListsHoldFreshArrays) {
  int n = 3;
  // The count is the highest index, so 0 gives one array and 2 gives three.
  for (int m : {0, 2}) {
    NODE** list = AllocateTreeList(&m, &n);
    for (int i = 0; i <= m; ++i) {
      EXPECT_EQ(list[i][5].index, 5);
      EXPECT_TRUE(list[i][3].tip);
      EXPECT_EQ(GetRoot(list[i], &n), &list[i][4]);
    }
    FreeTreeList(list, &m);
  }
}

TEST(TreeStore, OwnedListsAndArraysKeepTheCountsTheyWereMadeWith) {
  // A negative count is taken as 0, which still leaves array 0 usable.
  OwnedTreeList none(-3, 4);
  EXPECT_EQ(none.m(), 0);
  ASSERT_NE(none.get(), nullptr);
  EXPECT_EQ(none[0][5].index, 5);
  OwnedTreeList list(3, 4);
  EXPECT_EQ(list.m(), 3);
  EXPECT_EQ(list[3][2 * 4 - 1].index, 7);
  OwnedTreeList moved(std::move(list));
  EXPECT_EQ(list.get(), nullptr);
  EXPECT_EQ(list.m(), 0);
  EXPECT_EQ(moved.m(), 3);
  OwnedTree tree(5);
  EXPECT_EQ(tree.ntaxa(), 5);
  EXPECT_TRUE(tree[5].tip);
  EXPECT_FALSE(tree[6].tip);
  // Slot 3 was a tip among five taxa and is internal among two.
  tree.Reset(2);
  EXPECT_EQ(tree.ntaxa(), 2);
  EXPECT_FALSE(tree[3].tip);
}
