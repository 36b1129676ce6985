#include <gtest/gtest.h>

#include <vector>

#include "TreeFixtures.h"
#include "tree/Cube.h"
#include "tree/TreeStore.h"
#include "util/OwnedMatrix.h"

using treetest::Console;
using treetest::Join;
using treetest::MakeTree;
using treetest::TreeArray;

namespace {

const int kN = 4;
// ((1,2),(3,4)) under three numberings, and two other rootings of it.
const std::vector<Join> kBalanced = {{5, 6, 7}, {6, 1, 2}, {7, 3, 4}};
const std::vector<Join> kBalancedSwapped = {{5, 7, 6}, {7, 1, 2}, {6, 3, 4}};
const std::vector<Join> kBalancedRootAt7 = {{7, 5, 6}, {5, 2, 1}, {6, 4, 3}};
const std::vector<Join> kRootedAt1 = {{5, 1, 6}, {6, 2, 7}, {7, 3, 4}};
const std::vector<Join> kRootedAt2 = {{5, 2, 6}, {6, 1, 7}, {7, 3, 4}};

struct Cube : OwnedMatrix<bool> {
  Cube() : OwnedMatrix<bool>(2 * kN, kN + 1) {}
};

bool SameTopology(const std::vector<Join>& a, const std::vector<Join>& b) {
  TreeArray ta = MakeTree(kN, a);
  TreeArray tb = MakeTree(kN, b);
  Cube ca, cb;
  int n = kN;
  AddTreeToCube(ta.get(), ca.get(), &n);
  AddTreeToCube(tb.get(), cb.get(), &n);
  const bool same = CompareCubes(ca.get(), cb.get(), &n);
  EXPECT_EQ(CompareTopologies(ta.get(), tb.get(), &n), same);
  return same;
}

}  // namespace

TEST(Cube, TablesTheCladesOfEachInternalNode) {
  TreeArray tree = MakeTree(kN, kBalanced);
  Cube cube;
  cube.get()[0][0] = true;
  int n = kN;
  AddTreeToCube(tree.get(), cube.get(), &n);
  Console console;
  PrintCube(cube.get(), &n);
  EXPECT_EQ(console.Text(), "Node 5\t1111\nNode 6\t1100\nNode 7\t0011\n\n");
  EXPECT_TRUE(cube.get()[0][0]);
  for (int t = 1; t <= kN; ++t)
    for (int c = 0; c <= kN; ++c) EXPECT_EQ(cube.get()[t][c], c == t) << t << "," << c;
}

TEST(Cube, ComparesCladeSetsNotNumbersOrMarks) {
  struct Case {
    const std::vector<Join>* a;
    const std::vector<Join>* b;
    bool same;
  };
  const Case cases[] = {
      {&kBalanced, &kBalancedSwapped, true},
      {&kBalanced, &kBalancedRootAt7, true},
      {&kBalancedSwapped, &kBalancedRootAt7, true},
      {&kBalanced, &kRootedAt1, false},   // same unrooted tree, other rooting
      {&kRootedAt1, &kRootedAt2, false},
      {&kRootedAt1, &kRootedAt1, true},
  };
  for (const Case& c : cases) EXPECT_EQ(SameTopology(*c.a, *c.b), c.same);
}

TEST(Cube, FixedTipsAreToldApartOnlyByCompareAncs) {
  TreeArray a = MakeTree(kN, kBalanced);
  TreeArray b = MakeTree(kN, kBalancedSwapped);
  int n = kN;
  EXPECT_TRUE(CompareAncs(a.get(), b.get(), &n));
  b[3].Fix();
  Cube ca, cb;
  AddTreeToCube(a.get(), ca.get(), &n);
  AddTreeToCube(b.get(), cb.get(), &n);
  EXPECT_TRUE(CompareCubes(ca.get(), cb.get(), &n));
  EXPECT_FALSE(CompareAncs(a.get(), b.get(), &n));
  a[3].Fix();
  EXPECT_TRUE(CompareAncs(a.get(), b.get(), &n));
}

TEST(Cube, RetablingOverwritesEveryInternalRow) {
  TreeArray first = MakeTree(kN, kRootedAt1);
  TreeArray second = MakeTree(kN, kBalanced);
  Cube reused, fresh;
  int n = kN;
  AddTreeToCube(first.get(), reused.get(), &n);
  AddTreeToCube(second.get(), reused.get(), &n);
  AddTreeToCube(second.get(), fresh.get(), &n);
  for (int r = kN + 1; r < 2 * kN; ++r)
    for (int t = 1; t <= kN; ++t) EXPECT_EQ(reused.get()[r][t], fresh.get()[r][t]) << r << "," << t;
}

TEST(Cube, CountTopologiesCountsDistinctCladeSets) {
  struct Case {
    std::vector<const std::vector<Join>*> trees;
    int topologies;
  };
  const Case cases[] = {
      {{&kBalanced}, 1},
      {{&kBalanced, &kRootedAt1, &kBalancedRootAt7}, 2},
      {{&kRootedAt1, &kRootedAt2, &kBalanced}, 3},
      {{&kBalanced, &kBalancedSwapped, &kBalancedRootAt7}, 1},
  };
  for (const Case& c : cases) {
    int n = kN;
    int m = static_cast<int>(c.trees.size());
    NODE** list = AllocateTreeList(&m, &n);
    for (int i = 1; i <= m; ++i) {
      TreeArray tree = MakeTree(kN, *c.trees[i - 1]);
      CopyTree(tree.get(), list[i], &n);
    }
    EXPECT_EQ(CountTopologies(list, &m, &n), c.topologies);
    FreeTreeList(list, &m);
  }
}
