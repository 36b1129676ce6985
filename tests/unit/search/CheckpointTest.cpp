// The checkpoint file: what is written is read back as it was (trees, floats
// to the bit, the hit count, the ratchet between iterations, a transcript
// and outcomes of any bytes), and a file that is cut short, changed, of an
// earlier format or not a checkpoint at all is refused rather than half
// read.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "SwapTestUtil.h"
#include "search/Checkpoint.h"
#include "tests/support/TestTree.h"
#include "tests/support/TreeText.h"

namespace {

CheckpointState SomeState() {
  CheckpointState s;
  s.input_print = "0123456789abcdef";
  s.settings = "taxa 5\nseed 7\n";
  s.seed = 4000000000u;
  s.draws = 123456789012ULL;
  s.rep = 3;
  s.ntaxa = 5;
  s.best_debt = std::nextafter(12.5f, 13.0f);
  for (const char* text : {"((1,2*),(3,(4,5)))", "(5,(4,(3*,(1,2))))"}) {
    const testsupport::TestTree tree = testsupport::ParseTree(5, text);
    s.trees.push_back(TreeSlots(tree, 5));
    s.marked.push_back(s.trees.size() == 1 ? 1 : 0);
    s.working.push_back(TreeSlots(tree, 5));
    s.island.push_back(TreeSlots(tree, 5));
    s.island_marked.push_back(s.island.size() == 2 ? 1 : 0);
    s.ratchet_trees.push_back(TreeSlots(tree, 5));
    s.ratchet_before.push_back(TreeSlots(tree, 5));
    s.ratchet_before_marked.push_back(s.ratchet_before.size() == 1 ? 1 : 0);
  }
  s.ratchet_next = 2;
  s.ratchet_kept_debt = std::nextafter(11.0f, 10.0f);
  s.ratchet_before_debt = 12.25f;
  s.within_rep = true;
  s.island_size = 2;
  s.swap_index = 1;
  s.island_debt = 0.3f;
  s.topology_stored = true;
  ISLAND optimal;
  optimal.ntrees = 2;
  optimal.ntops = 1;
  optimal.first = 1;
  optimal.last = 2;
  optimal.hits = 2;
  optimal.debt = s.best_debt;
  ISLAND other = optimal;
  other.first = other.last = -1;
  other.debt = 0.1f;
  s.islands = {optimal, other};
  s.trees_judged = 1LL << 40;
  s.walk_cuts = 7;
  s.rootings_screened_out = 9;
  s.temp_written = true;
  s.hits = 4;
  s.hits_debt = std::nextafter(12.5f, 12.0f);
  s.hits_counted_rep = 3;
  s.outcomes = {std::string("\0\1end 0\n\n", 9), "", "outcome 3\n"};
  s.transcript = std::string("\nAddSeqRep 1 of 5\t0 optimal trees\n\0tab\there\n", 40) + "end 00\n";
  return s;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Spit(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

TEST(Checkpoint, ReadsBackWhatItWrote) {
  const swaptest::TempWorkDir dir;
  const CheckpointState s = SomeState();
  std::string reason;
  ASSERT_TRUE(WriteCheckpoint("run.ckpt", s, reason)) << reason;
  CheckpointState back;
  ASSERT_TRUE(ReadCheckpoint("run.ckpt", back, reason)) << reason;
  EXPECT_EQ(back.input_print, s.input_print);
  EXPECT_EQ(back.settings, s.settings);
  EXPECT_EQ(back.seed, s.seed);
  EXPECT_EQ(back.draws, s.draws);
  EXPECT_EQ(back.rep, s.rep);
  EXPECT_EQ(back.best_debt, s.best_debt);
  EXPECT_EQ(back.trees, s.trees);
  EXPECT_EQ(back.marked, s.marked);
  EXPECT_EQ(back.working, s.working);
  EXPECT_EQ(back.within_rep, s.within_rep);
  EXPECT_EQ(back.island_size, s.island_size);
  EXPECT_EQ(back.swap_index, s.swap_index);
  EXPECT_EQ(back.island_debt, s.island_debt);
  EXPECT_EQ(back.topology_stored, s.topology_stored);
  EXPECT_EQ(back.island, s.island);
  EXPECT_EQ(back.island_marked, s.island_marked);
  ASSERT_EQ(back.islands.size(), s.islands.size());
  for (size_t k = 0; k < s.islands.size(); ++k) {
    EXPECT_EQ(back.islands[k].first, s.islands[k].first);
    EXPECT_EQ(back.islands[k].last, s.islands[k].last);
    EXPECT_EQ(back.islands[k].hits, s.islands[k].hits);
    EXPECT_EQ(back.islands[k].debt, s.islands[k].debt);
  }
  EXPECT_EQ(back.trees_judged, s.trees_judged);
  EXPECT_EQ(back.rootings_screened_out, s.rootings_screened_out);
  EXPECT_EQ(back.temp_written, s.temp_written);
  EXPECT_EQ(back.transcript, s.transcript);
  EXPECT_EQ(back.hits, s.hits);
  EXPECT_EQ(back.hits_debt, s.hits_debt);
  EXPECT_EQ(back.hits_counted_rep, s.hits_counted_rep);
  EXPECT_EQ(back.outcomes, s.outcomes);
  EXPECT_EQ(back.ratchet_next, s.ratchet_next);
  EXPECT_EQ(back.ratchet_kept_debt, s.ratchet_kept_debt);
  EXPECT_EQ(back.ratchet_before_debt, s.ratchet_before_debt);
  EXPECT_EQ(back.ratchet_trees, s.ratchet_trees);
  EXPECT_EQ(back.ratchet_before, s.ratchet_before);
  EXPECT_EQ(back.ratchet_before_marked, s.ratchet_before_marked);

  // The stored tree comes back as the same tree, marks included.
  testsupport::TestTree tree = testsupport::FreshTree(5);
  ASSERT_TRUE(SlotsToTree(back.trees[1], 5, tree));
  EXPECT_EQ(testsupport::Describe(tree, 5), "(5,(4,(3*,(1,2))))");
}

TEST(Checkpoint, RefusesDamagedFiles) {
  const swaptest::TempWorkDir dir;
  std::string reason;
  ASSERT_TRUE(WriteCheckpoint("run.ckpt", SomeState(), reason));
  const std::string good = Slurp("run.ckpt");
  std::string changed = good;
  changed[good.find("draws 123") + 8] = '4';
  // A file of the first format, whole and summed as that format was.
  std::string earlier = "MorvaKine checkpoint 1\n" + good.substr(good.find('\n') + 1);
  earlier = earlier.substr(0, earlier.rfind("end "));
  char sum[24];
  std::snprintf(sum, sizeof sum, "%016llx", static_cast<unsigned long long>(TextPrint(earlier)));
  earlier += std::string("end ") + sum + "\n";
  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  };
  const Case cases[] = {
      {"cut short", good.substr(0, good.size() / 2), "damaged"},
      {"without its last byte", good.substr(0, good.size() - 1), "damaged"},
      {"a digit changed", changed, "damaged"},
      {"empty", "", "not a MorvaKine checkpoint"},
      {"a NEXUS file", "#NEXUS\nBEGIN DATA;\n", "not a MorvaKine checkpoint"},
      {"of the first format", earlier, "of checkpoint format 1, which this MorvaKine does not"},
  };
  for (const Case& c : cases) {
    Spit("bad.ckpt", c.text);
    CheckpointState back;
    EXPECT_FALSE(ReadCheckpoint("bad.ckpt", back, reason)) << c.what;
    EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
  }
  CheckpointState back;
  EXPECT_FALSE(ReadCheckpoint("missing.ckpt", back, reason));
}

TEST(Checkpoint, SlotsOutsideTheArrayAreRefused) {
  const testsupport::TestTree tree = testsupport::ParseTree(4, "((1,2),(3,4))");
  const std::vector<int> slots = TreeSlots(tree, 4);
  testsupport::TestTree into = testsupport::FreshTree(4);
  ASSERT_TRUE(SlotsToTree(slots, 4, into));
  EXPECT_EQ(testsupport::Describe(into, 4), "((1,2),(3,4))");
  // A link past the array, a negative index, a flag that is no flag, and
  // the slots of a tree of another size.
  for (size_t at : {size_t{0}, size_t{2 * kSlotValues + 6}, size_t{kSlotValues + 4}}) {
    std::vector<int> bad = slots;
    bad[at] = at == 0 ? 8 : at % kSlotValues == 6 ? -1 : 2;
    EXPECT_FALSE(SlotsToTree(bad, 4, into)) << "value " << at;
  }
  EXPECT_FALSE(SlotsToTree(slots, 5, into));
  // Links within the array that no walk would get out of: a node its own
  // descendant, a slot with two parents, a cycle of ancestors.
  const auto field = [](int slot, int k) { return static_cast<size_t>(slot) * kSlotValues + k; };
  std::vector<int> own = slots;
  own[field(6, 0)] = 5;  // slot 5 (the root) below its own descendant 6
  std::vector<int> twice = slots;
  twice[field(6, 0)] = 3;  // taxon 3 under both 6 and 7
  std::vector<int> up = slots;
  up[field(5, 2)] = 6;  // the root's ancestor is its descendant
  for (const std::vector<int>* bad : {&own, &twice, &up}) EXPECT_FALSE(SlotsToTree(*bad, 4, into));
}
