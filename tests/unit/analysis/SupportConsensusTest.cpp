// Clade frequencies over pseudo-replicates, each counting once whatever the
// number of its optimal trees, and the trees labelled with them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/Consensus.h"
#include "analysis/SupportConsensus.h"
#include "tests/support/TestTree.h"
#include "tree/OwnedTreeList.h"
#include "tree/TreeStore.h"

namespace {

// The optimal trees of one pseudo-replicate, in slots 1..n of a list.
struct Replicate {
  int ntaxa;
  OwnedTreeList trees;
  int n;
  Replicate(int taxa, const std::vector<std::string>& texts)
      : ntaxa(taxa),
        trees(static_cast<int>(texts.size()), taxa),
        n(static_cast<int>(texts.size())) {
    for (int i = 1; i <= n; ++i) {
      testsupport::TestTree t(ntaxa, texts[static_cast<std::size_t>(i - 1)]);
      CopyTree(t.get(), trees[i], &ntaxa);
    }
  }
};

double Percent(const CladeSupport& s, const std::vector<int>& taxa) {
  const CladeSupport::Clade* c = s.Find(taxa);
  return c == nullptr ? -1 : c->value;
}

TEST(SupportTally, EachPseudoReplicateCountsOnce) {
  SupportTally tally(5);
  // Four trees: (1,2) in two of them, (3,4) in all, 5 an ancestor in one.
  Replicate a(
      5, {"(((1,2),(3,4)),5)", "(((1,3),(2,4)),5)", "(((1,2),5*),(3,4))", "((1,(2,(3,4))),5)"});
  // One tree: (1,2) and (3,4).
  Replicate b(5, {"(((1,2),(3,4)),5)"});
  // One tree without either.
  Replicate c(5, {"(((1,3),(2,4)),5)"});
  tally.AddReplicate(a.trees, a.n);
  tally.AddReplicate(b.trees, b.n);
  tally.AddReplicate(c.trees, c.n);
  // A pseudo-replicate without trees is no pseudo-replicate.
  tally.AddReplicate(c.trees, 0);
  ASSERT_EQ(tally.Replicates(), 3);
  const CladeSupport s = tally.Support(CladeSupport::Kind::kJackknife);
  EXPECT_EQ(s.kind, CladeSupport::Kind::kJackknife);
  EXPECT_EQ(s.replicates, 3);
  // (1,2): 2/4 + 1 + 0 over three; (3,4): 3/4 + 1 + 0 (tree 2 lacks it).
  EXPECT_NEAR(Percent(s, {1, 2}), 100.0 * (0.5 + 1) / 3, 1e-9);
  EXPECT_NEAR(Percent(s, {3, 4}), 100.0 * (0.75 + 1) / 3, 1e-9);
  EXPECT_NEAR(Percent(s, {1, 3}), 100.0 * (0.25 + 1) / 3, 1e-9);
  EXPECT_EQ(Percent(s, {1, 5}), -1);
  ASSERT_EQ(s.ancestor_percent.size(), 6u);
  EXPECT_NEAR(s.ancestor_percent[5], 100.0 * 0.25 / 3, 1e-9);
  EXPECT_EQ(s.ancestor_percent[1], 0.0);
  // Falling frequency.
  for (std::size_t k = 1; k < s.clades.size(); ++k)
    EXPECT_GE(s.clades[k - 1].value, s.clades[k].value);
}

TEST(SupportTally, MajorityTreeAndLabelledConsensus) {
  CladeSupport s;
  s.replicates = 2;
  // Exactly half is no majority, also where a sum of fractions lands a hair
  // above it.
  s.clades = {{{1, 2, 3}, 100.0}, {{1, 2}, 66.6666666}, {{4, 5}, 50.0000000001}, {{3, 4}, 12.5}};
  EXPECT_EQ(ConsensusDescription(SupportMajorityTree(s, 5), true), "(((1,2)67,3)100,4,5)");
  EXPECT_EQ(RoundedPercent(12.5), 13);
  EXPECT_EQ(RoundedPercent(99.4999), 99);

  // The run's own tree takes the support of its clades, 0 for a clade no
  // pseudo-replicate holds.
  Replicate run(5, {"((((1,2),3),4),5)"});
  const ConsensusTrees consensus = MakeConsensus(run.trees, 1, &run.ntaxa);
  EXPECT_EQ(ConsensusDescription(LabelledWithSupport(consensus.strict, s), true),
            "((((1,2)67,3)100,4)0,5)");
}

}  // namespace
