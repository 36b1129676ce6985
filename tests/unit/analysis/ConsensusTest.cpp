// Strict and majority-rule consensus of rooted trees, and the consensus file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../scoring/ScoringFixtures.h"
#include "analysis/Consensus.h"
#include "output/ConsensusFile.h"
#include "tree/TreeStore.h"

using scoring_test::TestTree;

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
