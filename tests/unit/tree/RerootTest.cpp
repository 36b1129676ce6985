/*
 * Moves the root of small hand-built trees, and of one clade inside a tree, and checks the links
 * that result. A test builds its tree with MakeTree, calls the function on it and reads the
 * outcome back through Joins, which gives the left and right descendant of the internal slots, so
 * side and slot number count as well as shape. Reroot also orders the sides and renumbers, so
 * CanonicalFormFaults can judge its result. RerootWithoutReorder, RerootClade and CutCladeFromTree
 * keep the slot numbers, so there single anc and sister pointers are compared. Tips hold slots 1
 * to n, internal nodes n+1 to 2n-1.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TreeFixtures.h"
#include "tree/Reroot.h"
#include "tree/TreeStore.h"

using treetest::CanonicalFormFaults;
using treetest::Console;
using treetest::Joins;
using treetest::MakeTree;
using treetest::TreeArray;

namespace {

// Root 5 = (6, 7), 6 = (1, 2), 7 = (3, 4).
TreeArray FourTaxa() { return MakeTree(4, {{5, 6, 7}, {6, 1, 2}, {7, 3, 4}}); }

}  // namespace

// Relinking alone gives 5=(3,7) 7=(4,6) 6=(1,2), as the next test shows. Numbering in pre-order
// then makes the node below the root 6 and the clade (1,2) 7, so these two slots trade places.
TEST(Reroot, FourTaxaOnTheBranchOfTipThree) {
  TreeArray tree = FourTaxa();
  int n = 4;
  Reroot(tree.get(), &tree[3], &n);
  EXPECT_EQ(Joins(tree.get(), n), "5=(3,6) 6=(4,7) 7=(1,2)");
  EXPECT_EQ(CanonicalFormFaults(tree.get(), n), "");
}

TEST(Reroot, WithoutReorderKeepsNumbersAndOnlyRelinks) {
  TreeArray tree = FourTaxa();
  int n = 4;
  RerootWithoutReorder(tree.get(), &tree[3], &n);
  // The old root slot stays the root; 7 now joins 4 and the old clade 6.
  EXPECT_EQ(Joins(tree.get(), n), "5=(3,7) 6=(1,2) 7=(4,6)");
  EXPECT_EQ(GetRoot(tree.get(), &n), &tree[5]);
  EXPECT_EQ(tree[7].anc, &tree[5]);
  EXPECT_EQ(tree[7].sister, &tree[3]);
  EXPECT_EQ(tree[6].anc, &tree[7]);
  EXPECT_EQ(tree[6].sister, &tree[4]);
}

TEST(Reroot, AtTheRootOrItsDescendantsOnlyLadderizesAndRenumbers) {
  // Root 6 = (7, 5), 7 = (8, 9), 8 = (1, 2), 9 = (4, 3).
  const std::vector<treetest::Join> joins = {{6, 7, 5}, {7, 8, 9}, {8, 1, 2}, {9, 4, 3}};
  // The root and its two descendants all stand for the branch the root is already on, so the shape
  // must not change. Reroot still moves tip 5 to the left of clade 7 and turns (4,3) into (3,4).
  for (int target : {6, 7, 5}) {
    TreeArray tree = MakeTree(5, joins);
    int n = 5;
    Reroot(tree.get(), &tree[target], &n);
    EXPECT_EQ(Joins(tree.get(), n), "6=(5,7) 7=(8,9) 8=(1,2) 9=(3,4)") << target;
    EXPECT_EQ(CanonicalFormFaults(tree.get(), n), "") << target;

    TreeArray same = MakeTree(5, joins);
    RerootWithoutReorder(same.get(), &same[target], &n);
    EXPECT_EQ(Joins(same.get(), n), "6=(7,5) 7=(8,9) 8=(1,2) 9=(4,3)") << target;
  }
}

TEST(Reroot, ConflictingAncestorsAcrossTheRootAreCleared) {
  struct Case {
    std::vector<treetest::Join> joins;
    std::vector<int> fixed;
    int target;
    std::vector<int> fixed_after;
  };
  // Rerooting at tip 4 takes the old root from between 1 and 6, which makes 1 the sister of 2:
  // (4,(3,(1,2))). Two fixed sister tips are the conflict, and both lose their marks. Tip 3
  // becomes the sister of the whole clade (1,2), so 1 and 3 may both stay fixed.
  const std::vector<treetest::Join> left_tip = {{5, 1, 6}, {6, 2, 7}, {7, 3, 4}};
  const std::vector<treetest::Join> right_tip = {{5, 6, 1}, {6, 7, 2}, {7, 3, 4}};
  const Case cases[] = {
      {left_tip, {1, 2}, 4, {}},      // fixed tip right below the other side
      {right_tip, {1, 2}, 4, {}},     // the same with the sides mirrored
      {left_tip, {1}, 4, {1}},        // nothing fixed below the other side
      {left_tip, {2}, 4, {2}},        // the root's tip is not fixed
      {left_tip, {1, 3}, 4, {1, 3}},  // the fixed tip lies deeper
      {left_tip, {1, 2}, 1, {1, 2}},  // no new rooting, no rule
  };
  for (const Case& c : cases) {
    TreeArray tree = MakeTree(4, c.joins);
    for (int t : c.fixed) tree[t].Fix();
    int n = 4;
    Reroot(tree.get(), &tree[c.target], &n);
    EXPECT_EQ(testsupport::FixedTips(tree, tree.n), c.fixed_after);
    EXPECT_EQ(CanonicalFormFaults(tree.get(), n), "");
  }
}

TEST(Reroot, LadderizeMovesTheLargerCladeRightAndKeepsTies) {
  int n = 4;
  // Both sides hold two taxa, so the tie leaves (3,4) on the left although its taxon numbers are
  // the higher ones.
  TreeArray tied = MakeTree(4, {{5, 6, 7}, {6, 3, 4}, {7, 1, 2}});
  LadderizeRight(tied.get(), &n);
  EXPECT_EQ(Joins(tied.get(), n), "5=(6,7) 6=(3,4) 7=(1,2)");
  Reroot(tied.get(), &tied[5], &n);
  EXPECT_EQ(Joins(tied.get(), n), "5=(6,7) 6=(3,4) 7=(1,2)");

  // Here both joins have the larger side on the left, and both must be turned. Richness is the
  // number of tips below a node: 2 at slot 7, 3 at slot 6, 4 at the root.
  TreeArray ladder = MakeTree(4, {{5, 6, 4}, {6, 7, 3}, {7, 1, 2}});
  EXPECT_EQ(MakeRichness(&ladder[5]), 4);
  LadderizeRight(ladder.get(), &n);
  EXPECT_EQ(Joins(ladder.get(), n), "5=(4,6) 6=(3,7) 7=(1,2)");
  EXPECT_EQ(ladder[6].richness, 3);
  EXPECT_EQ(ladder[7].richness, 2);
  EXPECT_EQ(ladder[3].richness, 1);
}

TEST(Reroot, RerootCladeLeavesTheRestOfTheTreeAlone) {
  // Root 7 = (1, 8), 8 = (2, 9); the clade 9 = (10, 11), 10 = (3, 4), 11 = (5, 6).
  const std::vector<treetest::Join> joins = {
      {7, 1, 8}, {8, 2, 9}, {9, 10, 11}, {10, 3, 4}, {11, 5, 6}};
  const std::string before = "7=(1,8) 8=(2,9) 9=(10,11) 10=(3,4) 11=(5,6)";
  TreeArray tree = MakeTree(6, joins);
  tree[2].Fix();
  int n = 6;
  RerootClade(tree.get(), &tree[9], &tree[3], &n);
  // Slot 9 stays the top of the clade, and slot 10 takes 11 in the place of 3. Clade 11 remains
  // left of tip 4, which shows that nothing is ladderized or renumbered here.
  EXPECT_EQ(Joins(tree.get(), n), "7=(1,8) 8=(2,9) 9=(3,10) 10=(11,4) 11=(5,6)");
  EXPECT_EQ(GetRoot(tree.get(), &n), &tree[7]);
  EXPECT_EQ(tree[9].anc, &tree[8]);
  EXPECT_EQ(tree[9].sister, &tree[2]);
  EXPECT_EQ(tree[2].sister, &tree[9]);
  EXPECT_TRUE(tree[2].fixed);
  EXPECT_EQ(tree[11].anc, &tree[10]);
  EXPECT_EQ(tree[11].sister, &tree[4]);

  // A target right below the top node, or a tip as top, changes nothing.
  TreeArray same = MakeTree(6, joins);
  RerootClade(same.get(), &same[9], &same[10], &n);
  RerootClade(same.get(), &same[9], &same[11], &n);
  RerootClade(same.get(), &same[3], &same[4], &n);
  EXPECT_EQ(Joins(same.get(), n), before);
}

TEST(Reroot, MalformedTreesAreReportedAndLeftAsTheyWere) {
  const std::string message = "\n\n***\tThis node is messed up\n";
  {
    // Node 5 hangs on both sides of the root: too many internal nodes.
    TreeArray tree = MakeTree(3, {{4, 5, 5}, {5, 1, 2}});
    int n = 3;
    // The report waits for an answer, so the console has to supply one. The walk meets 4, 5 and 5
    // again, three internal nodes where three taxa allow two, and Joins lists slot 5 twice for the
    // same reason.
    Console console("1\n");
    ReorderNodes(tree.get(), &n);
    EXPECT_EQ(console.Text(), message);
    EXPECT_EQ(Joins(tree.get(), n), "4=(5,5) 5=(1,2) 5=(1,2)");
  }
  {
    // A node that is its own ancestor.
    TreeArray tree = MakeTree(4, {{5, 6, 7}, {6, 1, 2}, {7, 3, 4}});
    // Set after MakeTree, which derives anc itself. Following anc upward from slot 6 would never
    // reach a root.
    tree[6].anc = &tree[6];
    Console console;  // end of input: carry on at once
    RerootMachine(&tree[6], &tree[1]);
    EXPECT_EQ(console.Text(), message);
    EXPECT_EQ(tree[6].ldesc, &tree[1]);
    EXPECT_EQ(tree[6].rdesc, &tree[2]);
  }
}

TEST(Reroot, CutCladeDetachesTheCladeAndItsParent) {
  TreeArray tree = FourTaxa();
  int n = 4;
  int cut = 3;
  CutCladeFromTree(tree.get(), &cut, &n);
  // Tip 4 moves up into the place of its parent 7, on the same side of the root. The detached 3
  // and 7 get slot 0 as their ancestor, not null, and the printed table must have no row for 7.
  EXPECT_EQ(Joins(tree.get(), n), "5=(6,4) 6=(1,2)");
  EXPECT_EQ(tree[3].anc, &tree[0]);
  EXPECT_EQ(tree[7].anc, &tree[0]);
  EXPECT_EQ(tree[4].anc, &tree[5]);
  EXPECT_EQ(tree[4].sister, &tree[6]);
  EXPECT_EQ(tree[6].sister, &tree[4]);
  Console console;
  PrintTree(tree.get(), &n);
  EXPECT_EQ(console.Text().find("\t7\t"), std::string::npos);
}
