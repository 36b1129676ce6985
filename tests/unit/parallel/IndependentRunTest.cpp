/*
 * Follows the result of a search replicate that is run on its own until it is merged with the
 * others. Its printed text is split into banner, progress lines and flags, its outcome is turned
 * into bytes and back, and the merge combines several outcomes into one island table and one list
 * of optimal trees. Trees travel as integer tables made by TreeTable, so the tests build small
 * four-taxon trees, convert them, and compare what is loaded or merged with freshly built ones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parallel/ReplicateMerge.h"
#include "parallel/ReplicateOutcome.h"
#include "parallel/ReplicateTranscript.h"
#include "tree/Cube.h"
#include "tree/OwnedTree.h"
#include "tree/OwnedTreeList.h"
#include "tree/TreeStore.h"

namespace {

const char kTable[] =
    "\n\tIsland\tDebt\tNTrees(NTops)\tFirst-Last\tTimes Hit\n         1    25            "
    "20(1)          1-20         1\n";
const char kBanner[] =
    "\n\n***********************************************\nBeginning Heuristic Search (1 "
    "RandSeqAdd reps, 1 AncSearch reps)\n";

struct SplitCase {
  const char* name;
  std::string printed;
  std::string lines;  // expected, for replicate 3 of 7
  bool started;
  bool complete;
};

TEST(ReplicateTranscript, SplitsBannerLinesStopLineAndTable) {
  const std::string rep =
      "\nAddSeqRep 1 of 1\t0 optimal trees\t30 total debt\n\tBeginning search\n";
  // The replicate ran as 1 of 1 but is replicate 3 of 7 of the whole search, so its heading is
  // renumbered and the rest of its lines stay as printed.
  const std::string renumbered =
      "\nAddSeqRep 3 of 7\t0 optimal trees\t30 total debt\n\tBeginning search\n";
  // A stop line is left out of the expected lines and shows only in the flags. Here 0 of 1 means
  // the replicate was cut short; 1 of 1 in the next text means the stop came after it had
  // finished, so it still counts as complete.
  const std::string cut =
      "\n\t***\tSearch stopped by the time limit with 0 of 1 replicates complete"
      "; the island reached is closed and the optimal trees found so far are "
      "kept\n";
  const std::string done_then_stopped =
      "\n\t***\tSearch stopped by an interrupt with 1 of 1 replicates complete; the island "
      "reached is closed and the optimal trees found so far are kept\n";
  // No AddSeqRep heading comes before this line, so the replicate counts as not started and its
  // lines are empty.
  const std::string before =
      "\n\t***\tSearch stopped by an interrupt with 0 of 1 replicates "
      "complete; no tree was kept, and x does not hold this run's trees\n";
  const std::vector<SplitCase> cases = {
      {"finished", kBanner + rep + kTable, renumbered, true, true},
      {"cut short", kBanner + rep + cut + kTable, renumbered, true, false},
      {"finished, then stopped", kBanner + rep + done_then_stopped + kTable, renumbered, true,
       true},
      {"stopped before it began", kBanner + before + kTable, "", false, false},
      // A line of the swap that merely looks like a table is not one: only the
      // last table header counts.
      {"table text inside", kBanner + rep + "\tIsland\n" + kTable, renumbered + "\tIsland\n", true,
       true},
  };
  for (const SplitCase& c : cases) {
    const SplitTranscript s = SplitOneReplicate(c.printed, 3, 7);
    EXPECT_EQ(s.banner, kBanner) << c.name;
    EXPECT_EQ(s.lines, c.lines) << c.name;
    EXPECT_EQ(s.started, c.started) << c.name;
    EXPECT_EQ(s.complete, c.complete) << c.name;
  }
  // Only the RandSeqAdd count changes, from 1 to 12; the AncSearch count keeps its 1.
  EXPECT_EQ(BannerForReplicates(kBanner, 12),
            "\n\n***********************************************\nBeginning Heuristic Search (12 "
            "RandSeqAdd reps, 1 AncSearch reps)\n");
}

// Trees of four taxa: tips 1..4, internal slots 5, 6 and the root 7.
OwnedTree FourTaxa(int a5, int b5, int a6, int b6, int a7, int b7) {
  OwnedTree tree(4);
  NODE* t = tree;
  // The links are addresses inside this tree's own array, so copying the nodes one by one into
  // another array would leave them pointing here.
  t[5].ldesc = &t[a5];
  t[5].rdesc = &t[b5];
  t[6].ldesc = &t[a6];
  t[6].rdesc = &t[b6];
  t[7].ldesc = &t[a7];
  t[7].rdesc = &t[b7];
  t[7].anc = nullptr;
  // Only the descendant links are set by hand; the ancestor links below the root are filled in
  // from them.
  GetAncs(&t[7]);
  return tree;
}

// The three shapes are ((1,2),(3,4)), ((1,3),(2,4)) and (((1,2),3),4).
std::vector<int> Balanced12() { return TreeTable(FourTaxa(1, 2, 3, 4, 5, 6), 4); }
std::vector<int> Balanced13() { return TreeTable(FourTaxa(1, 3, 2, 4, 5, 6), 4); }
std::vector<int> Comb() { return TreeTable(FourTaxa(1, 2, 5, 3, 6, 4), 4); }

// ((1,2),(3,4)) with its clades in other slots and tip 1 fixed.
std::vector<int> Relabelled() {
  OwnedTree tree = FourTaxa(3, 4, 1, 2, 6, 5);
  tree[1].fixed = true;
  return TreeTable(tree, 4);
}

ReplicateOutcome Island(int rep, float debt, std::vector<std::vector<int>> trees) {
  ReplicateOutcome o;
  o.rep = rep;
  o.ran = true;
  o.complete = true;
  o.debt = debt;
  // The count is taken before trees is moved from, since the vector's contents cannot be relied on
  // afterwards.
  o.ntrees = static_cast<int>(trees.size());
  o.ntops = o.ntrees;
  o.trees = std::move(trees);
  return o;
}

TEST(ReplicateOutcome, BytesGiveTheOutcomeBackAndCutBytesAreRefused) {
  ReplicateOutcome o = Island(5, 27.5f, {Balanced12(), Comb()});
  o.stop_reason = 3;
  o.complete = false;
  o.banner = "banner\n";
  // The length is given because the text holds a zero byte, at which a plain literal would end: 5
  // + 1 + 11 + 1 = 18 characters.
  o.lines = std::string("lines\0with a zero\n", 18);
  // Too large for 32 bits, so a narrower encoding of the count would lose it.
  o.trees_judged = 1LL << 40;
  const std::string bytes = EncodeOutcome(o);
  ReplicateOutcome back;
  ASSERT_TRUE(DecodeOutcome(bytes, back));
  EXPECT_EQ(back.rep, 5);
  EXPECT_TRUE(back.ran);
  EXPECT_FALSE(back.complete);
  EXPECT_EQ(back.stop_reason, 3);
  EXPECT_EQ(back.banner, o.banner);
  EXPECT_EQ(back.lines, o.lines);
  EXPECT_EQ(back.debt, 27.5f);
  EXPECT_EQ(back.ntrees, 2);
  EXPECT_EQ(back.trees, o.trees);
  EXPECT_EQ(back.trees_judged, o.trees_judged);
  // Every proper prefix, the empty one included, must be refused, and so must one byte too many:
  // the decoder has to use up the input exactly.
  for (size_t n = 0; n < bytes.size(); ++n)
    EXPECT_FALSE(DecodeOutcome(bytes.substr(0, n), back)) << n << " bytes";
  EXPECT_FALSE(DecodeOutcome(bytes + "x", back));

  // The table gives the same tree back, fixed tip included.
  OwnedTree tree = FourTaxa(1, 2, 3, 4, 5, 6);
  tree[1].fixed = true;
  OwnedTree loaded(4);
  ASSERT_TRUE(LoadTreeTable(TreeTable(tree, 4), loaded, 4));
  int n = 4;
  EXPECT_TRUE(CompareTopologies(tree, loaded, &n));
  EXPECT_TRUE(CompareAncs(tree, loaded, &n));
  // Four taxa use slots 1 to 7, so a table that names slot 8 must be refused before it becomes a
  // link.
  EXPECT_FALSE(LoadTreeTable(std::vector<int>(48, 8), loaded, 4)) << "a slot past the array";
}

TEST(ReplicateMerge, EqualTreesJoinTheEarliestIslandAndTheBestDebtStoresTrees) {
  ReplicateMerge merge(4, 3);  // at most 2 stored trees
  // Replicate 2 joins island 0 because Relabelled equals Balanced12 at the same debt. Its other
  // tree, Balanced13, does not become part of that island, so replicate 4, which holds only
  // Balanced13, opens islands[2]. Replicate 3 opens islands[1] at debt 12, which is not optimal
  // and so gets first = -1.
  std::vector<ReplicateOutcome> outcomes = {
      Island(1, 10, {Balanced12(), Comb()}),
      // The same clades in other slots, with a fixed tip: the same tree.
      Island(2, 10, {Balanced13(), Relabelled()}),
      Island(3, 12, {Balanced13()}),
      // Equal cube at another debt: another tree, another island.
      Island(4, 10, {Balanced13()}),
  };
  // An outcome that never ran is accepted but adds no island, which is why three are expected
  // below.
  ReplicateOutcome not_run;
  not_run.rep = 5;
  outcomes.push_back(not_run);
  for (ReplicateOutcome& o : outcomes) ASSERT_TRUE(merge.Add(o));
  OwnedTreeList result(3, 4);
  int count = -1;
  merge.Finish(result, count);
  const std::vector<ISLAND>& islands = merge.Islands();
  ASSERT_EQ(islands.size(), 3u);
  EXPECT_EQ(merge.BestDebt(), 10.0f);
  EXPECT_EQ(islands[0].hits, 2);
  EXPECT_EQ(islands[0].first, 1);
  EXPECT_EQ(islands[0].last, 2);
  EXPECT_EQ(islands[1].debt, 12.0f);
  EXPECT_EQ(islands[1].first, -1);
  EXPECT_EQ(islands[2].hits, 1);
  // The tree limit is reached: the range is the island's, no tree stored.
  EXPECT_EQ(islands[2].first, 3);
  EXPECT_EQ(islands[2].last, 3);
  ASSERT_EQ(count, 2);
  int n = 4;
  OwnedTree balanced = FourTaxa(1, 2, 3, 4, 5, 6);
  OwnedTree comb = FourTaxa(1, 2, 5, 3, 6, 4);
  EXPECT_TRUE(CompareTopologies(result[1], balanced, &n));
  EXPECT_TRUE(CompareTopologies(result[2], comb, &n));

  // A later, lower debt makes every earlier island unoptimal.
  ReplicateOutcome better = Island(6, 9, {Comb()});
  // Comb is already in island 0, but at debt 10; at debt 9 it counts as another tree and opens
  // islands[3]. Calling Finish again works the ranges and the list out afresh, leaving one tree.
  ASSERT_TRUE(merge.Add(better));
  merge.Finish(result, count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(merge.Islands()[0].first, -1);
  EXPECT_EQ(merge.Islands()[3].first, 1);
  EXPECT_TRUE(CompareTopologies(result[1], comb, &n));

  // A table of five entries is no four-taxon tree. The outcome is refused and the islands stay as
  // they were.
  ReplicateOutcome bad = Island(7, 9, {std::vector<int>(5, 0)});
  EXPECT_FALSE(merge.Add(bad));
  EXPECT_EQ(merge.Islands().size(), 4u);
}

}  // namespace
