#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "output/WriteNexus.h"
#include "tree/NODE.h"
#include "tree/TreeStore.h"

namespace {

// node = (left, right) inside a tree array.
struct Join {
  int node, left, right;
};

// Fills a fresh tree array of n taxa; the first join is the root.
NODE* MakeTree(int n, const std::vector<Join>& joins, const std::vector<int>& fixed = {}) {
  NODE* tree = GetInitializedTree(&n);
  for (const Join& j : joins) {
    tree[j.node].ldesc = &tree[j.left];
    tree[j.node].rdesc = &tree[j.right];
  }
  if (!joins.empty()) GetAncs(&tree[joins[0].node]);
  for (int t : fixed) tree[t].fixed = true;
  return tree;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The description WriteNexusTree gives for the clade below node.
std::string Describe(NODE* node, bool with_bl = false) {
  char buffer[512] = {0};
  FILE* f = fmemopen(buffer, sizeof buffer - 1, "w");
  WriteNexus writer;
  if (with_bl) {
    writer.WriteNexusTreeWithBL(f, node);
  } else {
    writer.WriteNexusTree(f, node);
  }
  std::fclose(f);
  return buffer;
}

// A scratch directory for the files a test writes; the test runs in it.
class WriteNexusFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/morvakine_writer_XXXXXX";
    dir_ = mkdtemp(pattern);
    ASSERT_EQ(getcwd(old_cwd_, sizeof old_cwd_), old_cwd_);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    for (const char* f : {"trees.nex", "treefile.nex"}) std::remove(f);
    EXPECT_EQ(chdir(old_cwd_), 0);
    rmdir(dir_.c_str());
  }
  std::string dir_;
  char old_cwd_[4096];
};

char* kLabels[] = {nullptr, const_cast<char*>("Alpha"), const_cast<char*>("Beta"),
                   const_cast<char*>("Gamma"), const_cast<char*>("Delta")};

TEST_F(WriteNexusFile, ThreeTaxaFileHasTheDocumentedLayout) {
  int n = 3, ntrees = 1;
  NODE* tree = MakeTree(3, {{4, 5, 3}, {5, 1, 2}});
  NODE* list[2] = {nullptr, tree};
  ASSERT_TRUE(WriteNexus().WriteNexusTreeFile(list, &ntrees, &n, kLabels, "trees.nex"));
  EXPECT_EQ(ReadFile("trees.nex"),
            "#NEXUS\n\nBEGIN TREES;\n\n\tTRANSLATE\n"
            "\t\t1\tAlpha,\n\t\t2\tBeta,\n\t\t3\tGamma\n;\n\n"
            "\tTREE\tTree_1 = \t[&R]\t((1,2),3);\n"
            ";\n\nEND;\n\n");
  delete[] tree;
}

TEST_F(WriteNexusFile, NoTreesAndOneTaxonKeepTheFrame) {
  int n = 3, ntrees = 0;
  NODE* none[1] = {nullptr};
  ASSERT_TRUE(WriteNexus().WriteNexusTreeFile(none, &ntrees, &n, kLabels, "trees.nex"));
  EXPECT_EQ(ReadFile("trees.nex"),
            "#NEXUS\n\nBEGIN TREES;\n\n\tTRANSLATE\n"
            "\t\t1\tAlpha,\n\t\t2\tBeta,\n\t\t3\tGamma\n;\n\n;\n\nEND;\n\n");

  n = 1;
  ASSERT_TRUE(WriteNexus().WriteNexusTreeFile(none, &ntrees, &n, kLabels, "trees.nex"));
  EXPECT_EQ(ReadFile("trees.nex"),
            "#NEXUS\n\nBEGIN TREES;\n\n\tTRANSLATE\n\t\t1\tAlpha\n;\n\n;\n\nEND;\n\n");
}

TEST_F(WriteNexusFile, TreesAreNumberedBySlotAndTheFileIsReplaced) {
  int n = 3, ntrees = 2;
  NODE* a = MakeTree(3, {{4, 5, 3}, {5, 1, 2}});
  NODE* b = MakeTree(3, {{5, 1, 4}, {4, 2, 3}});  // root in slot 5
  NODE* list[3] = {nullptr, a, b};
  ASSERT_TRUE(WriteNexus().WriteNexusTreeFile(list, &ntrees, &n, kLabels, "trees.nex"));
  std::string text = ReadFile("trees.nex");
  EXPECT_NE(text.find("\tTREE\tTree_1 = \t[&R]\t((1,2),3);\n"), std::string::npos);
  EXPECT_NE(text.find("\tTREE\tTree_2 = \t[&R]\t(1,(2,3));\n"), std::string::npos);

  NODE* one[2] = {nullptr, b};
  ntrees = 1;
  ASSERT_TRUE(WriteNexus().WriteNexusTreeFile(one, &ntrees, &n, kLabels, "trees.nex"));
  text = ReadFile("trees.nex");
  EXPECT_NE(text.find("\tTREE\tTree_1 = \t[&R]\t(1,(2,3));\n"), std::string::npos);
  EXPECT_EQ(text.find("Tree_2"), std::string::npos);
  delete[] a;
  delete[] b;
}

TEST_F(WriteNexusFile, UncreatableFileIsReportedAndNothingIsWritten) {
  int n = 3, ntrees = 0;
  NODE* none[1] = {nullptr};
  std::stringstream captured;
  std::streambuf* old = std::cout.rdbuf(captured.rdbuf());
  const bool ok =
      WriteNexus().WriteNexusTreeFile(none, &ntrees, &n, kLabels, "no_such_dir/trees.nex");
  std::cout.rdbuf(old);
  EXPECT_FALSE(ok);
  EXPECT_NE(captured.str().find("***"), std::string::npos);
  EXPECT_NE(captured.str().find("'no_such_dir/trees.nex'"), std::string::npos);
}

TEST_F(WriteNexusFile, FixedNameOverloadsUseTaxonLabels) {
  int n = 2, ntrees = 1;
  NODE* tree = MakeTree(2, {{3, 1, 2}});
  NODE* list[2] = {nullptr, tree};
  const std::string expected_block =
      "BEGIN TREES;\n\n\tTRANSLATE\n\t\t1\tTaxon1,\n\t\t2\tTaxon2\n;\n\n"
      "\tTREE\tTree_1 = \t[&R]\t(1,2);\n;\n\nEND;\n\n";
  ASSERT_TRUE(WriteNexus().WriteNexusTreeFile(list, &ntrees, &n));
  EXPECT_EQ(ReadFile("treefile.nex"), "#NEXUS\n\n" + expected_block);

  WriteNexus single;
  ASSERT_TRUE(single.WriteNexusTreeFile(tree, &n));
  EXPECT_EQ(single.file, nullptr);
  EXPECT_EQ(ReadFile("treefile.nex"), "#NEXUS\n\n" + expected_block);
  delete[] tree;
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
  const std::vector<Case> cases = {
      {"plain", 4, {{5, 6, 7}, {6, 1, 2}, {7, 3, 4}}, {}, "((1,2),(3,4))"},
      {"right fixed at a cherry", 3, {{4, 5, 2}, {5, 1, 3}}, {3}, "((1)3,2)"},
      {"left fixed at the root", 3, {{4, 3, 5}, {5, 1, 2}}, {3}, "((1,2))3"},
      {"fixed at the root over a clade", 4, {{5, 6, 2}, {6, 7, 4}, {7, 1, 3}}, {2},
       "(((1,3),4))2"},
      {"fixed inside the tree", 4, {{5, 6, 4}, {6, 7, 2}, {7, 1, 3}}, {2}, "(((1,3))2,4)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NODE* tree = MakeTree(c.n, c.joins, c.fixed);
    int n = c.n;
    EXPECT_EQ(Describe(GetRoot(tree, &n)), c.expected);
    delete[] tree;
  }
}

TEST(WriteNexusTree, BranchLengthsAfterEveryTipAndClade) {
  NODE* tree = MakeTree(3, {{4, 5, 3}, {5, 1, 2}}, {3});
  tree[1].bl = 1.0f;
  tree[2].bl = 0.5f;
  tree[5].bl = 2.0f;
  EXPECT_EQ(Describe(&tree[4], true),
            "((1:1.000000,2:0.500000):2.000000,3:0.000000):0.000000");
  delete[] tree;
}

}  // namespace
