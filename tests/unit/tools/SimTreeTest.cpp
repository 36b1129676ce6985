/*
 * Trees are simulated over a table of sizes, interval counts, ancestor shares and seeds, then
 * checked for shape, for order in time and for surviving a round trip through their written
 * description. Each of these tests builds its tree again from the seed of the case, so none
 * depends on another having run. Small trees linked by hand then pin down the exact text of a
 * description, with the ancestors placed by the test and not by chance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "nexus/TreeDescription.h"
#include "tests/support/TreeText.h"
#include "tools/simulate/SimRandom.h"
#include "tools/simulate/SimTree.h"
#include "tree/NODE.h"
#include "tree/TreeStore.h"

namespace {

struct TreeCase {
  int ntaxa;
  int intervals;
  double ancestors;
  unsigned seed;
};

// The first case has a single interval, so both of its taxa must range from 0 to 0. The others go
// up to 999 taxa.
const TreeCase kTreeCases[] = {
    {2, 1, 0.0, 1},   {2, 5, 0.5, 2},     {3, 34, 0.3, 3},   {10, 10, 0.1, 4},
    {40, 20, 0.2, 5}, {200, 34, 0.25, 6}, {999, 34, 0.1, 7}, {60, 2, 0.3, 8},
};

// Taxa of the clade below v.
void CollectTips(const SimTree& tree, int v, std::vector<int>& tips) {
  // Tips are appended, left side first, so a caller that wants one clade must pass an empty
  // vector. Called on a tip, it yields just that tip.
  if (tree.IsTip(v)) {
    tips.push_back(v);
    return;
  }
  CollectTips(tree, tree.nodes[v].left, tips);
  CollectTips(tree, tree.nodes[v].right, tips);
}

int CountFixed(const SimTree& tree) {
  int fixed = 0;
  for (int t = 1; t <= tree.ntaxa; ++t) fixed += tree.nodes[t].fixed ? 1 : 0;
  return fixed;
}

class SimTreeCases : public testing::TestWithParam<TreeCase> {};

TEST_P(SimTreeCases, IsABinaryTreeOfEveryTaxonWithOneAncestorPerNodeAtMost) {
  const TreeCase c = GetParam();
  SimRandom rng(c.seed);
  const SimTree tree = SimulateTree(c.ntaxa, c.intervals, c.ancestors, rng);
  // Slot 0 stands for no node, then come n tips and n - 1 internal nodes: 3 taxa need 1 + 3 + 2 =
  // 6 slots.
  ASSERT_EQ(tree.nodes.size(), static_cast<std::size_t>(2 * c.ntaxa));
  EXPECT_EQ(tree.nodes[tree.root].parent, 0);
  std::vector<int> tips;
  CollectTips(tree, tree.root, tips);
  // Counting the visits catches a taxon that hangs in two places as well as one that can't be
  // reached from the root.
  std::vector<int> seen(c.ntaxa + 1, 0);
  for (int t : tips) ++seen[t];
  for (int t = 1; t <= c.ntaxa; ++t) EXPECT_EQ(seen[t], 1) << "taxon " << t;
  const std::vector<int> internal = tree.PreOrder();
  EXPECT_EQ(internal.size(), static_cast<std::size_t>(c.ntaxa - 1));
  for (int v : internal) {
    const SimNode& n = tree.nodes[v];
    EXPECT_EQ(tree.nodes[n.left].parent, v);
    EXPECT_EQ(tree.nodes[n.right].parent, v);
    // Two fixed sisters would give one node two ancestors.
    EXPECT_FALSE(tree.nodes[n.left].fixed && tree.nodes[n.right].fixed) << "node " << v;
  }
  // Ancestors are taken while the wanted number is not reached and a
  // taxon's sister is free; every taxon left over has an ancestor sister.
  const int wanted = static_cast<int>(std::lround(c.ancestors * c.ntaxa));
  // The wanted number is rounded, not cut off: 999 taxa at a share of 0.1 ask for 99.9, so 100. It
  // is an upper limit, as the shape of the tree may leave too few free sisters.
  const int fixed = CountFixed(tree);
  EXPECT_LE(fixed, wanted);
  if (fixed < wanted) {
    for (int t = 1; t <= c.ntaxa; ++t) {
      if (!tree.nodes[t].fixed) {
        EXPECT_TRUE(tree.nodes[tree.Sister(t)].fixed) << "taxon " << t;
      }
    }
  }
}

TEST_P(SimTreeCases, RangesFollowTheTreeInTime) {
  const TreeCase c = GetParam();
  SimRandom rng(c.seed);
  const SimTree tree = SimulateTree(c.ntaxa, c.intervals, c.ancestors, rng);
  for (int v : tree.PreOrder()) {
    const SimNode& n = tree.nodes[v];
    // Splits are compared with splits here, and equal times pass. Tips are held to their ranges in
    // the loop below.
    for (int d : {n.left, n.right}) {
      if (!tree.IsTip(d)) {
        EXPECT_GE(tree.nodes[d].time, n.time);
      }
    }
  }
  for (int t = 1; t <= c.ntaxa; ++t) {
    const SimNode& tip = tree.nodes[t];
    EXPECT_GE(tip.fa, 0);
    EXPECT_LE(tip.fa, tip.la);
    EXPECT_LT(tip.la, c.intervals);
    // Split times are fractional and ranges are whole intervals, so the time is rounded down:
    // after a split at 3.7 a taxon may first appear in interval 3.
    const int split = static_cast<int>(std::floor(tree.nodes[tip.parent].time));
    if (!tip.fixed) {
      EXPECT_GE(tip.fa, split) << "taxon " << t << " appears before its lineage split off";
      continue;
    }
    // An ancestor is found no later than any taxon descended from it.
    std::vector<int> clade;
    // The descendants of an ancestor are the tips below its sister, or the sister itself when that
    // is a tip.
    CollectTips(tree, tree.Sister(t), clade);
    for (int d : clade) EXPECT_LE(tip.fa, tree.nodes[d].fa) << "ancestor " << t << " of " << d;
  }
}

TEST_P(SimTreeCases, DescriptionReadsBackThroughTheTreesReader) {
  const TreeCase c = GetParam();
  SimRandom rng(c.seed);
  const SimTree tree = SimulateTree(c.ntaxa, c.intervals, c.ancestors, rng);
  const std::string text = tree.Description();
  int ntaxa = c.ntaxa;
  NODE* read = GetInitializedTree(&ntaxa);
  // The description carries no closing semicolon, so one is added for the reader.
  std::istringstream in(text + ";");
  std::string fault;
  ASSERT_TRUE(ReadCladeFromFile(in, read, &ntaxa, nullptr, &fault)) << fault << "\n" << text;
  int fixed = 0;
  for (int t = 1; t <= ntaxa; ++t) {
    EXPECT_EQ(read[t].fixed, tree.nodes[t].fixed) << "taxon " << t;
    fixed += read[t].fixed ? 1 : 0;
  }
  EXPECT_EQ(fixed, CountFixed(tree));
  // Writing the tree that was read must give the same text to the letter, which also covers the
  // order of the branches.
  EXPECT_EQ(testsupport::WriterText(read, ntaxa), text);
  delete[] read;
}

INSTANTIATE_TEST_SUITE_P(Sizes, SimTreeCases, testing::ValuesIn(kTreeCases),
                         [](const testing::TestParamInfo<TreeCase>& info) {
                           return "taxa" + std::to_string(info.param.ntaxa) + "_intervals" +
                                  std::to_string(info.param.intervals) + "_seed" +
                                  std::to_string(info.param.seed);
                         });

// A hand-made tree of n taxa: internal node v gets descendants links[v].
SimTree HandTree(int n, const std::vector<std::pair<int, std::pair<int, int>>>& links,
                 const std::vector<int>& fixed) {
  // The root is node n + 1, so links must have an entry for it. Parents are filled in from the
  // links, and times and ranges keep their defaults.
  SimTree tree;
  tree.ntaxa = n;
  tree.root = n + 1;
  tree.nodes.assign(2 * n, SimNode());
  for (const auto& [v, d] : links) {
    tree.nodes[v].left = d.first;
    tree.nodes[v].right = d.second;
    tree.nodes[d.first].parent = v;
    tree.nodes[d.second].parent = v;
  }
  for (int t : fixed) tree.nodes[t].fixed = true;
  return tree;
}

TEST(SimTreeDescription, WritesAncestorsAfterTheCladeTheyAreAncestralTo) {
  struct Case {
    SimTree tree;
    const char* text;
  };
  // The second and third trees differ in which side the ancestor is on and must give the same
  // text. A single descendant still gets its own parentheses, as in (1)3. In the last tree 4 is
  // ancestral to the clade (1,3), giving ((1,3))4, and 2 is ancestral to all of that, so it comes
  // after one more pair.
  const Case cases[] = {
      {HandTree(3, {{4, {5, 3}}, {5, {1, 2}}}, {}), "((1,2),3)"},
      {HandTree(3, {{4, {5, 3}}, {5, {1, 2}}}, {3}), "((1,2))3"},
      {HandTree(3, {{4, {3, 5}}, {5, {1, 2}}}, {3}), "((1,2))3"},
      {HandTree(4, {{5, {6, 4}}, {6, {1, 3}}}, {3}), "((1)3,4)"},
      {HandTree(4, {{5, {2, 6}}, {6, {7, 4}}, {7, {1, 3}}}, {2, 4}), "(((1,3))4)2"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.tree.Description(), c.text);
}

}  // namespace
