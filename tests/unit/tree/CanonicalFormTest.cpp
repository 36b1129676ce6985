#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "TreeFixtures.h"
#include "tree/Cube.h"
#include "tree/Reroot.h"
#include "tree/TreeStore.h"
#include "util/OwnedMatrix.h"

using treetest::CanonicalFormFaults;
using treetest::Clades;
using treetest::CladesRootedAtTaxonOne;
using treetest::Describe;
using treetest::Joins;
using treetest::TreeArray;

namespace {

using testsupport::FixedTips;

// The cube of a tree of n taxa.
struct CubeOf {
  OwnedMatrix<bool> cells;
  CubeOf(NODE* tree, int n) : cells(2 * n, n + 1) { AddTreeToCube(tree, cells, &n); }
};

}  // namespace

// Whatever rooting a tree starts from, rerooting it on the branch of taxon 1
// must give the same clades and a tree in canonical form.
TEST(CanonicalForm, RerootingOnTaxonOneFromEveryRooting) {
  std::mt19937 rng(20240611u);
  for (int n = 4; n <= 60; ++n) {
    TreeArray original = treetest::RandomTree(n, rng, true);
    const std::set<std::vector<bool>> expected = CladesRootedAtTaxonOne(original.get(), n);
    const std::vector<int> fixed_before = FixedTips(original.get(), n);

    TreeArray reference = treetest::RandomTree(n, rng, false);
    CopyTree(original.get(), reference.get(), &n);
    Reroot(reference.get(), &reference[1], &n);
    CubeOf reference_cube(reference.get(), n);

    TreeArray work = treetest::RandomTree(n, rng, false);
    for (int start = 1; start < 2 * n; ++start) {
      CopyTree(original.get(), work.get(), &n);
      RerootWithoutReorder(work.get(), &work[start], &n);
      Reroot(work.get(), &work[1], &n);
      SCOPED_TRACE(testing::Message()
                   << "n=" << n << " start=" << start << " " << Describe(work.get(), n));
      ASSERT_EQ(CanonicalFormFaults(work.get(), n), "");
      EXPECT_EQ(Clades(work.get(), n), expected);
      CubeOf cube(work.get(), n);
      EXPECT_TRUE(CompareCubes(cube.cells, reference_cube.cells, &n));
      for (int t : FixedTips(work.get(), n))
        EXPECT_NE(std::count(fixed_before.begin(), fixed_before.end(), t), 0) << t;

      // A second rerooting on the same taxon changes nothing at all.
      const std::string joins = Joins(work.get(), n);
      const std::vector<int> fixed = FixedTips(work.get(), n);
      Reroot(work.get(), &work[1], &n);
      EXPECT_EQ(Joins(work.get(), n), joins);
      EXPECT_EQ(FixedTips(work.get(), n), fixed);
    }
  }
}

// Every operation walks a 1000-taxon ladder, as deep as a tree of that size
// gets, without running out of stack.
TEST(CanonicalForm, DeepLadderThroughEveryOperation) {
  const int kTaxa = 1000;
  int n = kTaxa;
  TreeArray ladder = treetest::LadderTree(kTaxa);
  TreeArray copy = treetest::LadderTree(kTaxa);
  const std::set<std::vector<bool>> expected = CladesRootedAtTaxonOne(ladder.get(), kTaxa);
  ASSERT_EQ(GetRoot(ladder.get(), &n), &ladder[n + 1]);
  GetAncs(&ladder[n + 1]);
  ladder[n].Fix();
  CopyTree(ladder.get(), copy.get(), &n);
  EXPECT_TRUE(copy[n].fixed);

  // The deepest tip: the path reversal runs the whole length of the ladder.
  RerootWithoutReorder(copy.get(), &copy[n], &n);
  Reroot(copy.get(), &copy[n - 1], &n);
  ASSERT_EQ(CanonicalFormFaults(copy.get(), n), "");
  ReorderNodes(copy.get(), &n);
  ASSERT_EQ(CanonicalFormFaults(copy.get(), n), "");

  RerootClade(copy.get(), &copy[n + 1], &copy[1], &n);
  LadderizeRight(copy.get(), &n);
  EXPECT_EQ(copy[n + 1].richness, kTaxa);
  UnfixTree(copy.get(), &n);
  for (int t = 1; t <= n; ++t) EXPECT_FALSE(copy[t].fixed);

  Reroot(ladder.get(), &ladder[1], &n);
  Reroot(copy.get(), &copy[1], &n);
  ASSERT_EQ(CanonicalFormFaults(copy.get(), n), "");
  EXPECT_EQ(Clades(copy.get(), n), expected);
  CubeOf a(ladder.get(), n);
  CubeOf b(copy.get(), n);
  EXPECT_TRUE(CompareCubes(a.cells, b.cells, &n));
}

// Renumbering must give the same tree whether the tree's anc links are
// current or not (a stale link forces the renumbering through a copy), and
// never moves bl or richness off their slots.
TEST(CanonicalForm, RenumberingDoesNotDependOnStaleAncLinks) {
  std::mt19937 rng(77u);
  auto slot_of = [](NODE* tree, NODE* p) { return p == nullptr ? -1 : static_cast<int>(p - tree); };
  for (int n = 4; n <= 40; ++n) {
    TreeArray current = treetest::RandomTree(n, rng, true);
    TreeArray stale = treetest::RandomTree(n, rng, false);
    CopyTree(current.get(), stale.get(), &n);
    for (int i = 1; i < 2 * n; ++i) {
      current[i].bl = static_cast<float>(i);
      current[i].richness = i;
      stale[i].bl = static_cast<float>(i);
      stale[i].richness = i;
    }
    NODE* parent = stale[1].anc;
    stale[1].anc = (parent == &stale[n + 1]) ? &stale[n + 2] : &stale[n + 1];

    ReorderNodes(current.get(), &n);
    ReorderNodes(stale.get(), &n);
    SCOPED_TRACE(testing::Message() << "n=" << n);
    ASSERT_EQ(CanonicalFormFaults(current.get(), n).find("out of pre-order"), std::string::npos);
    for (int i = 1; i < 2 * n; ++i) {
      NODE& a = current[i];
      NODE& b = stale[i];
      EXPECT_EQ(slot_of(current.get(), a.ldesc), slot_of(stale.get(), b.ldesc)) << i;
      EXPECT_EQ(slot_of(current.get(), a.rdesc), slot_of(stale.get(), b.rdesc)) << i;
      EXPECT_EQ(slot_of(current.get(), a.anc), slot_of(stale.get(), b.anc)) << i;
      EXPECT_EQ(slot_of(current.get(), a.sister), slot_of(stale.get(), b.sister)) << i;
      EXPECT_EQ(a.fixed, b.fixed) << i;
      EXPECT_EQ(a.index, i);
      EXPECT_EQ(b.index, i);
      EXPECT_EQ(a.bl, static_cast<float>(i));
      EXPECT_EQ(b.richness, i);
    }
  }
}
