// Strict and majority-rule consensus of rooted trees, and the consensus file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/Consensus.h"
#include "output/ConsensusFile.h"
#include "tests/support/RandomTree.h"
#include "tests/support/TestTree.h"
#include "tree/NODE.h"
#include "tree/TreeStore.h"

using testsupport::TestTree;

namespace {

// A tree list holding the given descriptions in slots 1..n.
struct TreeList {
  int ntaxa;
  int size;
  NODE** trees;
  TreeList(int n, const std::vector<std::string>& texts)
      : ntaxa(n), size(static_cast<int>(texts.size())) {
    trees = AllocateTreeList(&size, &ntaxa);
    for (int i = 1; i <= size; ++i) {
      TestTree t(ntaxa, texts[static_cast<std::size_t>(i - 1)]);
      CopyTree(t.nodes, trees[i], &ntaxa);
    }
  }
  ~TreeList() { FreeTreeList(trees, &size); }
};

TEST(Consensus, StrictAndMajorityClades) {
  struct Case {
    std::vector<std::string> trees;
    const char* strict;
    const char* majority;
  } cases[] = {
      // Two of three trees hold (1,2) and (3,4).
      {{"((1,2),(3,4))", "((3,4),(2,1))", "((1,3),(2,4))"}, "(1,2,3,4)", "((1,2)67,(3,4)67)"},
      // A clade in every tree is in both; one in half the trees in neither.
      {{"(((1,2),3),4)", "((1,2),(3,4))"}, "((1,2),3,4)", "((1,2)100,3,4)"},
      // Ancestors are tips for the topology: ((1,2))3 is ((1,2),3).
      {{"(((1,2),3*),4)", "(((1,2),3),4)"}, "(((1,2),3),4)", "(((1,2)100,3)100,4)"},
      // One tree: both consensus trees are that tree.
      {{"((1,(2,3)),4)"}, "((1,(2,3)),4)", "((1,(2,3)100)100,4)"},
  };
  for (const Case& c : cases) {
    TreeList list(4, c.trees);
    const ConsensusTrees consensus = MakeConsensus(list.trees, list.size, &list.ntaxa);
    EXPECT_EQ(ConsensusDescription(consensus.strict, false), c.strict) << c.trees[0];
    EXPECT_EQ(ConsensusDescription(consensus.majority, true), c.majority) << c.trees[0];
  }
}

// The consensus worked out the plain way, as a check of the bit-set one:
// clades as flags by taxon, each hung below the smallest clade that holds
// it by comparing it with every clade, the description written directly.
class PlainConsensus {
 public:
  PlainConsensus(NODE** trees, int ntrees, int ntaxa) : n_(ntaxa) {
    for (int i = 1; i <= ntrees; ++i) Count(GetRoot(trees[i], &n_), true);
    for (const auto& [clade, count] : counts_) {
      if (count == ntrees) strict_.emplace_back(clade, 100);
      if (2 * count > ntrees) majority_.emplace_back(clade, Percent(count, ntrees));
    }
  }
  std::string Strict() const { return Describe(strict_, false); }
  std::string Majority() const { return Describe(majority_, true); }

 private:
  using Flags = std::vector<bool>;
  Flags Count(NODE* node, bool root) {
    Flags c(static_cast<std::size_t>(n_) + 1, false);
    if (node->tip) {
      c[static_cast<std::size_t>(node->index)] = true;
      return c;
    }
    const Flags l = Count(node->ldesc, false), r = Count(node->rdesc, false);
    for (std::size_t t = 1; t < c.size(); ++t) c[t] = l[t] || r[t];
    if (!root) ++counts_[c];
    return c;
  }
  static int Size(const Flags& c) { return static_cast<int>(std::count(c.begin(), c.end(), true)); }
  static int First(const Flags& c) {
    return static_cast<int>(std::find(c.begin() + 1, c.end(), true) - c.begin());
  }
  static bool Holds(const Flags& outer, const Flags& inner) {
    for (std::size_t t = 1; t < inner.size(); ++t)
      if (inner[t] && !outer[t]) return false;
    return true;
  }
  // The members of node k: the clades and taxa whose smallest holder it is.
  std::string Describe(const std::vector<std::pair<Flags, int>>& clades, bool labels) const {
    std::vector<std::pair<Flags, int>> all = clades;
    all.emplace_back(Flags(static_cast<std::size_t>(n_) + 1, true), -1);
    all.back().first[0] = false;
    for (int t = 1; t <= n_; ++t) {
      all.emplace_back(Flags(static_cast<std::size_t>(n_) + 1, false), -2);
      all.back().first[static_cast<std::size_t>(t)] = true;
    }
    std::vector<int> parent(all.size(), -1);
    for (std::size_t k = 0; k < all.size(); ++k) {
      int best = -1;
      for (std::size_t m = 0; m < all.size(); ++m)
        if (m != k && all[m].second != -2 && Size(all[m].first) > Size(all[k].first) &&
            Holds(all[m].first, all[k].first) &&
            (best < 0 || Size(all[m].first) < Size(all[static_cast<std::size_t>(best)].first)))
          best = static_cast<int>(m);
      parent[k] = best;
    }
    return Write(all, parent, static_cast<int>(clades.size()), labels);
  }
  std::string Write(const std::vector<std::pair<Flags, int>>& all, const std::vector<int>& parent,
                    int k, bool labels) const {
    const auto& [flags, support] = all[static_cast<std::size_t>(k)];
    if (support == -2) return std::to_string(First(flags));
    std::vector<int> kids;
    for (std::size_t m = 0; m < all.size(); ++m)
      if (parent[m] == k) kids.push_back(static_cast<int>(m));
    std::sort(kids.begin(), kids.end(), [&](int a, int b) {
      return First(all[static_cast<std::size_t>(a)].first) <
             First(all[static_cast<std::size_t>(b)].first);
    });
    std::string out = "(";
    for (std::size_t i = 0; i < kids.size(); ++i)
      out += (i > 0 ? "," : "") + Write(all, parent, kids[i], labels);
    out += ")";
    if (labels && support >= 0) out += std::to_string(support);
    return out;
  }
  int n_;
  std::map<Flags, int> counts_;
  std::vector<std::pair<Flags, int>> strict_, majority_;
};

// Random lists of trees, some repeated so that clades recur, on 3 to 140
// taxa (across the 64-taxon words of the bit sets).
TEST(Consensus, BitSetsGiveThePlainConsensus) {
  std::srand(7);
  for (int round = 0; round < 60; ++round) {
    int ntaxa = 3 + std::rand() % (round < 40 ? 10 : 138);
    int ntrees = 1 + std::rand() % 7;
    NODE** trees = AllocateTreeList(&ntrees, &ntaxa);
    for (int i = 1; i <= ntrees; ++i) {
      if (i > 1 && std::rand() % 2 == 0)
        CopyTree(trees[1 + std::rand() % (i - 1)], trees[i], &ntaxa);
      else
        testsupport::MakeRandomTree(trees[i], ntaxa);
    }
    const ConsensusTrees fast = MakeConsensus(trees, ntrees, &ntaxa);
    const PlainConsensus plain(trees, ntrees, ntaxa);
    EXPECT_EQ(ConsensusDescription(fast.strict, false), plain.Strict()) << "round " << round;
    EXPECT_EQ(ConsensusDescription(fast.majority, true), plain.Majority()) << "round " << round;
    FreeTreeList(trees, &ntrees);
  }
}

TEST(Consensus, PercentRoundsToTheNearestWholeNumber) {
  EXPECT_EQ(Percent(2, 3), 67);
  EXPECT_EQ(Percent(1, 3), 33);
  EXPECT_EQ(Percent(1, 2), 50);
  EXPECT_EQ(Percent(1, 8), 13);  // 12.5 goes up
  EXPECT_EQ(Percent(0, 5), 0);
  EXPECT_EQ(Percent(5, 5), 100);
  EXPECT_EQ(Percent(1, 0), 0);
}

TEST(Consensus, FileHasAncestorTableTranslateAndBothTrees) {
  TreeList list(3, {"((1,2),3*)", "((1,2*),3)", "((1,3),2*)"});
  const ConsensusTrees consensus = MakeConsensus(list.trees, list.size, &list.ntaxa);
  EXPECT_EQ(consensus.ancestor_trees, (std::vector<int>{0, 0, 2, 1}));
  char a[] = "Alpha", b[] = "Be[ta]", c[] = "Gamma";
  char* labels[] = {nullptr, a, b, c};
  char path[] = "/tmp/morvakine_consensus_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  ASSERT_TRUE(WriteConsensusFile(consensus, 3, labels, "x.nex", path));
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  unlink(path);
  const std::string s = text.str();
  EXPECT_EQ(s.rfind("#NEXUS\n\n[Consensus of the 3 optimal trees of x.nex", 0), 0u) << s;
  // The comment table: one line per taxon; brackets in a label would end
  // the comment, so they are written as parentheses there.
  EXPECT_NE(s.find("\t2\tBe(ta)\t2\t67\n"), std::string::npos) << s;
  EXPECT_NE(s.find("\t3\tGamma\t1\t33\n"), std::string::npos) << s;
  EXPECT_EQ(s.find('[', 1), s.find("[Consensus"));                  // one comment, then [&R] only
  EXPECT_NE(s.find("\t\t2\t'Be[ta]',\n"), std::string::npos) << s;  // one NEXUS word
  EXPECT_NE(s.find("\tTREE\tstrict = \t[&R]\t(1,2,3);\n"), std::string::npos) << s;
  EXPECT_NE(s.find("\tTREE\tmajority = \t[&R]\t((1,2)67,3);\n"), std::string::npos) << s;
  EXPECT_NE(s.find("\nEND;\n"), std::string::npos);
}

TEST(Consensus, UnwritableFileIsReported) {
  TreeList list(2, {"(1,2)"});
  const ConsensusTrees consensus = MakeConsensus(list.trees, list.size, &list.ntaxa);
  char a[] = "A", b[] = "B";
  char* labels[] = {nullptr, a, b};
  testing::internal::CaptureStdout();
  EXPECT_FALSE(WriteConsensusFile(consensus, 2, labels, "x", "/nonexistent-dir/c.nex"));
  EXPECT_NE(testing::internal::GetCapturedStdout().find("***"), std::string::npos);
}

}  // namespace
