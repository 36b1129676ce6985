/*
 * Checks the NEXUS text that WriteDatedTreesFile makes from a list of trees and a DATA matrix of
 * stratigraphic ranges. SetRanges fills that matrix for the first test, which looks for branch
 * lengths, the range table and the translation in the file. The second test leaves the ranges out
 * and expects a refusal that keeps the earlier file.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/DATA.h"
#include "output/DatedTrees.h"
#include "tests/support/CoutCapture.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchFiles.h"
#include "tests/support/TestTree.h"
#include "tree/NODE.h"

namespace {

using testsupport::MakeTree;
using testsupport::TestTree;

// Ranges 1: 2-3, 2: 4-5, 3: 1-2, 4: 0-1 in the last of two columns.
void SetRanges(DATA& data) {
  data.SetChrType(2, 4);
  // Bit n stands for interval n, so bits 2 and 3 give the range 2-3.
  data.SetMatrix(1, 2, (1ULL << 2) | (1ULL << 3));
  data.SetMatrix(2, 2, (1ULL << 4) | (1ULL << 5));
  data.SetMatrix(3, 2, (1ULL << 1) | (1ULL << 2));
  data.SetMatrix(4, 2, (1ULL << 0) | (1ULL << 1));
  data.MakeStrat();
  data.DefaultTaxonLabels();
}

TEST(DatedTrees, AncestorTipsOfLengthZeroAndTheRootsInterval) {
  DATA data(4, 2);
  SetRanges(data);
  // Taxon 3 the ancestor of (1, 2); a second tree without ancestors.
  TestTree with = MakeTree(4, {{5, 6, 4}, {6, 7, 3}, {7, 1, 2}});
  with[3].Fix();
  TestTree without = MakeTree(4, {{5, 6, 7}, {6, 1, 2}, {7, 3, 4}});
  // Trees are counted from 1: slot 0 stays null and the count passed is 2.
  NODE* trees[3] = {nullptr, with.get(), without.get()};
  testsupport::TempFile file("dated");
  ASSERT_TRUE(WriteDatedTreesFile(trees, 2, &data, "four [taxa].nex", file.c_str()));
  const std::string text = testsupport::ReadFile(file.path());
  // Tips end at their last interval and a node sits at the earliest first interval below it. Node
  // 7 is at 2, so taxon 1 gets 3-2=1 and taxon 2 gets 5-2=3; ancestor 3 lies on its node.
  EXPECT_NE(
      text.find("\tTREE\tTree_1 = \t[&R]\t[&root.interval=0,root.time=5]\t"
                "(((1:1.000000,2:3.000000):1.000000,3[&ancestor=1]:0.000000):1.000000,4:1.000000)"
                ":0.000000;\n"),
      std::string::npos)
      << text;
  EXPECT_NE(text.find("\tTREE\tTree_2 = \t[&R]\t[&root.interval=0,root.time=5]\t"
                      "((1:1.000000,2:3.000000):2.000000,(3:2.000000,4:1.000000):0.000000)"
                      ":0.000000;\n;\n\nEND;\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\t3\t1\t2\tTaxon_3\n"), std::string::npos);  // the range table
  EXPECT_NE(text.find("of four (taxa).nex"), std::string::npos);    // no bracket in a comment
  EXPECT_NE(text.find("\t\t4\tTaxon_4\n;\n"), std::string::npos);   // TRANSLATE
  // The list is left as it was: the lengths went to copies.
  EXPECT_FALSE(with[1].bl.has_value());
}

TEST(DatedTrees, RefusedWithoutRanges) {
  DATA data(4, 2);
  TestTree tree = MakeTree(4, {{5, 6, 7}, {6, 1, 2}, {7, 3, 4}});
  NODE* trees[2] = {nullptr, tree.get()};
  testsupport::TempFile file("dated", "earlier");
  // Starts true so that the check below passes only if the call returned false.
  bool written = true;
  const std::string said = testsupport::Captured(
      [&] { written = WriteDatedTreesFile(trees, 1, &data, "x.nex", file.c_str()); });
  EXPECT_FALSE(written);
  EXPECT_NE(said.find("***"), std::string::npos);
  EXPECT_EQ(testsupport::ReadFile(file.path()), "earlier");
}

}  // namespace
