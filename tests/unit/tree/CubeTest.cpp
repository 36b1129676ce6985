/*
 * Tables trees as boolean matrices, with node slots as rows and taxa as columns, and compares them
 * by the clades they hold. AddTreeToCube fills a matrix and CompareCubes decides whether two
 * matrices contain the same clades, whatever rows those sit in. Four-taxon trees pin down exact
 * rows and hand-chosen pairs, and a randomized test holds the comparison against plain sets of
 * taxa. Slots and taxa count from 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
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
// Differs from kRootedAt1 in a single clade, {1,3,4} in place of {2,3,4}.
const std::vector<Join> kRootedAt2 = {{5, 2, 6}, {6, 1, 7}, {7, 3, 4}};

// Eight rows by five columns: tips use rows 1 to 4 and internal nodes 5 to 7, while row 0 and
// column 0 stand for nothing.
struct Cube : OwnedMatrix<bool> {
  Cube() : OwnedMatrix<bool>(2 * kN, kN + 1) {}
};

// Returns the verdict of CompareCubes and also expects CompareTopologies, which takes the trees
// themselves, to agree, so cases run through here cover both functions.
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
  // Marked beforehand so that the test can tell that tabling leaves row 0 alone.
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
  // As sets of taxa, kBalanced has {1,2,3,4}, {1,2} and {3,4}, while kRootedAt1 has {1,2,3,4},
  // {2,3,4} and {3,4}. Moving the root therefore counts as a difference; slot numbers and
  // left-right order do not.
  const Case cases[] = {
      {&kBalanced, &kBalancedSwapped, true},
      {&kBalanced, &kBalancedRootAt7, true},
      {&kBalancedSwapped, &kBalancedRootAt7, true},
      {&kBalanced, &kRootedAt1, false},  // same unrooted tree, other rooting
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
  // The cube records membership alone, so this mark does not reach it. CompareAncs reports a
  // difference until the other tree carries the mark too.
  b[3].Fix();
  Cube ca, cb;
  AddTreeToCube(a.get(), ca.get(), &n);
  AddTreeToCube(b.get(), cb.get(), &n);
  EXPECT_TRUE(CompareCubes(ca.get(), cb.get(), &n));
  EXPECT_FALSE(CompareAncs(a.get(), b.get(), &n));
  a[3].Fix();
  EXPECT_TRUE(CompareAncs(a.get(), b.get(), &n));
}

// Row 6 first holds 0111 and must end as 1100. If tabling only added marks to what was there, it
// would read 1111 and keep taxa of the earlier tree.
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
    // The list is filled from 1 while the case's vector starts at 0. Each source tree is gone
    // after its pass, so the list must hold copies when the count runs.
    for (int i = 1; i <= m; ++i) {
      TreeArray tree = MakeTree(kN, *c.trees[i - 1]);
      CopyTree(tree.get(), list[i], &n);
    }
    EXPECT_EQ(CountTopologies(list, &m, &n), c.topologies);
    FreeTreeList(list, &m);
  }
}

// The comparison first tells rows apart by a word of their first eight taxa
// and compares the rest only where those agree, and keeps the other cube's
// words on the stack up to 256 internal rows. Against the plain comparison
// of clade sets, on random trees of sizes on both sides of those limits:
// the same tree renumbered (equal), the tree with two taxa exchanged among
// the first eight or beyond them (equal only when the two are sisters), and
// an unrelated tree.
TEST(Cube, WordPreCheckAgreesWithTheCladeSets) {
  std::mt19937 rng(2027);
  // Eight and nine lie on either side of the eight-taxon word; 258 taxa give 257 internal rows,
  // one more than the stack limit.
  for (int n : {3, 5, 8, 9, 12, 40, 258, 300}) {
    for (int rep = 0; rep < 6; ++rep) {
      SCOPED_TRACE(testing::Message() << "n=" << n << " rep=" << rep);
      TreeArray tree = treetest::RandomTree(n, rng, false);
      // The same clades under other internal slot numbers and other
      // descendant orders.
      std::vector<int> slots(n - 1);
      for (int i = 0; i < n - 1; ++i) slots[i] = n + 1 + i;
      std::shuffle(slots.begin(), slots.end(), rng);
      TreeArray renumbered = testsupport::FreshTree(n);
      auto slot = [&](const NODE* node) {
        return node->tip ? node->index : slots[node->index - n - 1];
      };
      for (int i = n + 1; i < 2 * n; ++i) {
        NODE* l = &renumbered[slot(tree[i].ldesc)];
        NODE* r = &renumbered[slot(tree[i].rdesc)];
        if (rng() % 2) std::swap(l, r);
        renumbered[slot(&tree[i])].ldesc = l;
        renumbered[slot(&tree[i])].rdesc = r;
      }
      NODE* root = &renumbered[slot(tree.root())];
      root->anc = nullptr;
      root->sister = nullptr;
      GetAncs(root);
      // Two taxa exchanged, chosen among the first eight or beyond them.
      TreeArray exchanged = testsupport::FreshTree(n);
      CopyTree(tree.get(), exchanged.get(), &n);
      // From n = 12 on, odd repetitions draw both taxa from 9 upward; the rest draw from all taxa.
      const int low = rep % 2 == 0 || n <= 9 ? 1 : 9;
      const int x = low + static_cast<int>(rng() % (n - low + 1));
      int y = low + static_cast<int>(rng() % (n - low + 1));
      // The two must differ. When both are n, y wraps to 1, which may fall below low.
      if (y == x) y = x == n ? 1 : x + 1;
      for (int i = n + 1; i < 2 * n; ++i) {
        // The else keeps a link just turned to y from being turned back to x.
        for (NODE** link : {&exchanged[i].ldesc, &exchanged[i].rdesc}) {
          if (*link == &exchanged[x]) {
            *link = &exchanged[y];
          } else if (*link == &exchanged[y]) {
            *link = &exchanged[x];
          }
        }
      }
      // The exchange moved descendant links alone, so anc and sister have to be derived again
      // before sisters is read.
      GetAncs(exchanged.root());
      TreeArray other = treetest::RandomTree(n, rng, false);

      const bool sisters = exchanged[x].sister == &exchanged[y];

      OwnedMatrix<bool> a(2 * n, n + 1);
      AddTreeToCube(tree.get(), a, &n);
      struct Pair {
        TreeArray* b;
        const char* what;
      };
      for (const Pair& p : {Pair{&renumbered, "renumbered"}, Pair{&exchanged, "exchanged"},
                            Pair{&other, "other"}}) {
        OwnedMatrix<bool> b(2 * n, n + 1);
        AddTreeToCube(p.b->get(), b, &n);
        const bool same = treetest::Clades(tree.get(), n) == treetest::Clades(p.b->get(), n);
        EXPECT_EQ(CompareCubes(a, b, &n), same) << p.what;
        EXPECT_EQ(CompareCubes(b, a, &n), same) << p.what;
        // The unrelated tree has no fixed expectation: three taxa allow only three rooted
        // topologies, so at n = 3 it can match by chance.
        if (p.b == &renumbered) {
          EXPECT_TRUE(same);
        } else if (p.b == &exchanged) {
          EXPECT_EQ(same, sisters) << x << " " << y;
        }
      }
    }
  }
}
