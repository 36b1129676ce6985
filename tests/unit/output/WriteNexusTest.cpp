/*
 * Checks the NEXUS tree files and the parenthesised tree descriptions that WriteNexus produces.
 * Trees are arrays built from joins, with tips in slots 1 to n, and the file tests pass them in
 * lists whose slot 0 is unused. Those tests run inside a scratch folder, so relative names such as
 * trees.nex land there, and the text is then read back and compared. The description tests need no
 * file: they compare the text of a single clade, with or without branch lengths.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "output/WriteNexus.h"
#include "tests/support/CoutCapture.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchFiles.h"
#include "tests/support/TestTree.h"
#include "tests/support/TreeText.h"
#include "tree/NODE.h"
#include "tree/TreeStore.h"

namespace {

using testsupport::Join;
using testsupport::TestTree;

// A fresh tree array of n taxa of the joins (the first is the root), with
// the given tips fixed.
TestTree MakeTree(int n, const std::vector<Join>& joins, const std::vector<int>& fixed = {}) {
  // Each join reads {node, left, right}. {{4, 5, 3}, {5, 1, 2}} makes slot 4 the root over clade 5
  // and tip 3, and slot 5 the pair of tips 1 and 2, which is written ((1,2),3).
  TestTree tree = testsupport::MakeTree(n, joins);
  for (int t : fixed) tree[t].fixed = true;
  return tree;
}

using testsupport::ReadFile;
// The description WriteNexusTree (or WriteNexusTreeWithBL) gives for the
// clade below node.
std::string Describe(NODE* node, bool with_bl = false) {
  return testsupport::WriterText(node, with_bl);
}

// A scratch directory for the files a test writes; the test runs in it.
class WriteNexusFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsupport::MakeScratchDir("morvakine_writer");
    in_ = std::make_unique<testsupport::InFolder>(dir_);
  }
  void TearDown() override {
    // The files are removed by relative name, so this must happen while the test is still in the
    // folder. Only then is the folder left and deleted, since rmdir refuses a directory that is
    // not empty. Removing a file the test never made just fails, and the result is ignored.
    for (const char* f : {"trees.nex", "treefile.nex"}) std::remove(f);
    in_.reset();
    rmdir(dir_.c_str());
  }
  std::string dir_;
  std::unique_ptr<testsupport::InFolder> in_;
};

// Indexed by taxon number, so slot 0 is a placeholder. The labels are string literals behind a
// const_cast and must not be written through.
char* kLabels[] = {nullptr, const_cast<char*>("Alpha"), const_cast<char*>("Beta"),
                   const_cast<char*>("Gamma"), const_cast<char*>("Delta")};

TEST_F(WriteNexusFile, ThreeTaxaFileHasTheDocumentedLayout) {
  int n = 3, ntrees = 1;
  TestTree tree = MakeTree(3, {{4, 5, 3}, {5, 1, 2}});
  NODE* list[2] = {nullptr, tree};
  ASSERT_TRUE(WriteNexus().WriteNexusTreeFile(list, &ntrees, &n, kLabels, "trees.nex"));
  EXPECT_EQ(ReadFile("trees.nex"),
            "#NEXUS\n\nBEGIN TREES;\n\n\tTRANSLATE\n"
            "\t\t1\tAlpha,\n\t\t2\tBeta,\n\t\t3\tGamma\n;\n\n"
            "\tTREE\tTree_1 = \t[&R]\t((1,2),3);\n"
            ";\n\nEND;\n\n");
}

TEST_F(WriteNexusFile, NoTreesAndOneTaxonKeepTheFrame) {
  int n = 3, ntrees = 0;
  NODE* none[1] = {nullptr};
  ASSERT_TRUE(WriteNexus().WriteNexusTreeFile(none, &ntrees, &n, kLabels, "trees.nex"));
  // Without trees, the lone ';' that otherwise follows the last tree line is still written, as is
  // END.
  EXPECT_EQ(ReadFile("trees.nex"),
            "#NEXUS\n\nBEGIN TREES;\n\n\tTRANSLATE\n"
            "\t\t1\tAlpha,\n\t\t2\tBeta,\n\t\t3\tGamma\n;\n\n;\n\nEND;\n\n");

  // With one taxon the first label is also the last, so no comma follows it.
  n = 1;
  ASSERT_TRUE(WriteNexus().WriteNexusTreeFile(none, &ntrees, &n, kLabels, "trees.nex"));
  EXPECT_EQ(ReadFile("trees.nex"),
            "#NEXUS\n\nBEGIN TREES;\n\n\tTRANSLATE\n\t\t1\tAlpha\n;\n\n;\n\nEND;\n\n");
}

TEST_F(WriteNexusFile, TreesAreNumberedBySlotAndTheFileIsReplaced) {
  int n = 3, ntrees = 2;
  TestTree a = MakeTree(3, {{4, 5, 3}, {5, 1, 2}});
  // The list holds whole arrays, not root pointers, and the root of b is not the first internal
  // slot, 4. The text (1,(2,3)) comes out only if the writer finds the root itself.
  TestTree b = MakeTree(3, {{5, 1, 4}, {4, 2, 3}});  // root in slot 5
  NODE* list[3] = {nullptr, a, b};
  ASSERT_TRUE(WriteNexus().WriteNexusTreeFile(list, &ntrees, &n, kLabels, "trees.nex"));
  std::string text = ReadFile("trees.nex");
  EXPECT_NE(text.find("\tTREE\tTree_1 = \t[&R]\t((1,2),3);\n"), std::string::npos);
  EXPECT_NE(text.find("\tTREE\tTree_2 = \t[&R]\t(1,(2,3));\n"), std::string::npos);

  // The same tree moves from slot 2 to slot 1 and is now named Tree_1. A Tree_2 left in the text
  // would mean that the earlier file was extended and not replaced.
  NODE* one[2] = {nullptr, b};
  ntrees = 1;
  ASSERT_TRUE(WriteNexus().WriteNexusTreeFile(one, &ntrees, &n, kLabels, "trees.nex"));
  text = ReadFile("trees.nex");
  EXPECT_NE(text.find("\tTREE\tTree_1 = \t[&R]\t(1,(2,3));\n"), std::string::npos);
  EXPECT_EQ(text.find("Tree_2"), std::string::npos);
}

TEST_F(WriteNexusFile, UncreatableFileIsReportedAndNothingIsWritten) {
  int n = 3, ntrees = 0;
  NODE* none[1] = {nullptr};
  bool ok = true;
  std::string out;
  {
    // The captured text has to be read before this block ends, because the capture object ends
    // with it.
    testsupport::CoutCapture captured;
    ok = WriteNexus().WriteNexusTreeFile(none, &ntrees, &n, kLabels, "no_such_dir/trees.nex");
    out = captured.Text();
  }
  EXPECT_FALSE(ok);
  EXPECT_NE(out.find("***"), std::string::npos);
  EXPECT_NE(out.find("'no_such_dir/trees.nex'"), std::string::npos);
}

TEST_F(WriteNexusFile, FixedNameOverloadsUseTaxonLabels) {
  int n = 2, ntrees = 1;
  TestTree tree = MakeTree(2, {{3, 1, 2}});
  NODE* list[2] = {nullptr, tree};
  const std::string expected_block =
      "BEGIN TREES;\n\n\tTRANSLATE\n\t\t1\tTaxon1,\n\t\t2\tTaxon2\n;\n\n"
      "\tTREE\tTree_1 = \t[&R]\t(1,2);\n;\n\nEND;\n\n";
  ASSERT_TRUE(WriteNexus().WriteNexusTreeFile(list, &ntrees, &n));
  EXPECT_EQ(ReadFile("treefile.nex"), "#NEXUS\n\n" + expected_block);

  WriteNexus single;
  ASSERT_TRUE(single.WriteNexusTreeFile(tree, &n));
  // The object outlives the call here, so its file member can be checked: it must be null once the
  // file is written.
  EXPECT_EQ(single.file, nullptr);
  EXPECT_EQ(ReadFile("treefile.nex"), "#NEXUS\n\n" + expected_block);
}

// Descriptions of hand-built trees: the fixed tip follows the ')' of the
// clade it is ancestral to, whichever side it is stored on.
TEST(WriteNexusTree, AncestorNotation) {
  struct Case {
    const char* name;
    int n;
    std::vector<Join> joins;
    std::vector<int> fixed;
    const char* expected;
  };
  // In the second case clade 5 holds tips 1 and 3. Tip 3 is fixed, so it leaves the parentheses
  // and follows them, giving (1)3, and the root over clade 5 and tip 2 becomes ((1)3,2).
  const std::vector<Case> cases = {
      {"plain", 4, {{5, 6, 7}, {6, 1, 2}, {7, 3, 4}}, {}, "((1,2),(3,4))"},
      {"right fixed at a cherry", 3, {{4, 5, 2}, {5, 1, 3}}, {3}, "((1)3,2)"},
      {"left fixed at the root", 3, {{4, 3, 5}, {5, 1, 2}}, {3}, "((1,2))3"},
      {"fixed at the root over a clade", 4, {{5, 6, 2}, {6, 7, 4}, {7, 1, 3}}, {2}, "(((1,3),4))2"},
      {"fixed inside the tree", 4, {{5, 6, 4}, {6, 7, 2}, {7, 1, 3}}, {2}, "(((1,3))2,4)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestTree tree = MakeTree(c.n, c.joins, c.fixed);
    int n = c.n;
    EXPECT_EQ(Describe(GetRoot(tree, &n)), c.expected);
  }
}

TEST(WriteNexusTree, BranchLengthsAfterEveryTipAndClade) {
  // Tip 3 is fixed, yet with branch lengths it stays inside the parentheses like an ordinary tip.
  // Slots 3 and 4 are given no length here and print as 0.000000, the root included.
  TestTree tree = MakeTree(3, {{4, 5, 3}, {5, 1, 2}}, {3});
  tree[1].bl = 1.0f;
  tree[2].bl = 0.5f;
  tree[5].bl = 2.0f;
  EXPECT_EQ(Describe(&tree[4], true), "((1:1.000000,2:0.500000):2.000000,3:0.000000):0.000000");
}

}  // namespace
