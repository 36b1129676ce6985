#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "nexus/BlockReaders.h"
#include "nexus/TreeDescription.h"
#include "output/WriteNexus.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchFiles.h"
#include "tests/support/TreeText.h"
#include "tests/unit/run/RunTestUtil.h"
#include "tree/Cube.h"

using runtest::FixedTips;
using runtest::MakeData;
using testsupport::CoutCapture;
using testsupport::WriterText;

namespace {

// The user tree list a test reads into, freed like the run frees it.
class TreesBlock : public ::testing::Test {
 protected:
  ~TreesBlock() override { FreeTreeList(list_, &count_); }

  // Reads the block text (what follows "BEGIN TREES;") and returns what
  // the reader printed.
  std::string Read(const std::string& text, DATA* data) {
    in_.clear();
    in_.str(text);
    CoutCapture out;
    GetTREESBlock(in_, list_, data, &count_);
    return out.Text();
  }

  std::istringstream in_;
  NODE** list_ = nullptr;
  int count_ = 0;
};

TEST_F(TreesBlock, TranslateTableIsPassedOverAndTheTreeReadIntoSlotOne) {
  auto data = MakeData({"A", "B", "C"});
  const std::string out =
      Read("TRANSLATE 1 A, 2 B, 3 C;\nTREE Tree_1 = [&R] ((1,2),3);\nEND;", data.get());
  EXPECT_EQ(out, "\tReading TREES Block...\n\t\t1 trees read from file.\n\tTREES Block Read.\n");
  ASSERT_EQ(count_, 1);
  NODE* t = list_[1];
  EXPECT_EQ(t[4].anc, nullptr);
  EXPECT_EQ(t[4].ldesc, &t[5]);
  EXPECT_EQ(t[4].rdesc, &t[3]);
  EXPECT_EQ(t[5].ldesc, &t[1]);
  EXPECT_EQ(t[5].rdesc, &t[2]);
  EXPECT_EQ(t[1].anc, &t[5]);
  EXPECT_EQ(t[3].sister, &t[5]);
  EXPECT_TRUE(FixedTips(t, 3).empty());
}

// Each description read as the only TREE of a block; the tree is then
// written back by the tree file writer.
TEST_F(TreesBlock, DescriptionsInTheAncestorNotationAndFreeForms) {
  struct Case {
    std::vector<std::string> labels;
    const char* command;
    const char* written;
    std::vector<int> fixed;
  };
  const std::vector<std::string> abc = {"Alpha", "Beta", "Gamma"};
  const std::vector<std::string> abcd = {"Alpha", "Beta", "Gamma", "Delta"};
  const std::vector<Case> cases = {
      {abc, "TREE t = [&R] ((1,2))3;", "((1,2))3", {3}},
      {abcd, "TREE t = [&R] (((1,3),4))2;", "(((1,3),4))2", {2}},
      {abcd, "TREE t = [&R] (((1)3,4),2);", "(((1)3,4),2)", {3}},
      {abc, "TREE t = [&R] ((1,2)3);", "((1,2))3", {3}},
      {abcd, "TREE t = [&R] (((1,2)3),4);", "(((1,2))3,4)", {3}},
      {abc, "TREE t = [&R] ( ( 1 ,\t2 ) ,\n 3 ) ;", "((1,2),3)", {}},
      {abc, "TREE t = ((1,2),3);", "((1,2),3)", {}},
      {abc, "TREE t=[&R]((1,2),3);", "((1,2),3)", {}},
      {abc, "TREE * t = [&U] [&R] (1,(2,3));", "(1,(2,3))", {}},
      {abc, "TREE t = [&R] ((Alpha,Beta),Gamma);", "((1,2),3)", {}},
      {abc, "TREE t = [&R] ((Alpha)Gamma,'Beta');", "((1)3,2)", {3}},
      {abc, "TREE t = [&R] ((001,2),3);", "((1,2),3)", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    auto data = MakeData(c.labels);
    const int n = static_cast<int>(c.labels.size());
    const std::string out = Read(std::string(c.command) + "\nEND;", data.get());
    EXPECT_EQ(out.find("***"), std::string::npos) << out;
    ASSERT_EQ(count_, 1);
    EXPECT_EQ(WriterText(list_[1], n), c.written);
    EXPECT_EQ(FixedTips(list_[1], n), c.fixed);
  }
}

// A broken description is reported under its TREE number and not kept;
// the reader carries on with the next command.
TEST_F(TreesBlock, BrokenDescriptionsAreReportedAndSkipped) {
  struct Case {
    const char* description;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"(1,2)", "taxon 3 is missing"},
      {"((1,2),4)", "taxon number 4 is not between 1 and 3"},
      {"((1,2),0)", "taxon number 0 is not between 1 and 3"},
      {"((1,2),1000)", "more than three digits"},
      {"((1,1),3)", "taxon 1 appears more than once"},
      {"((1,),3)", "empty item"},
      {"((1,2),)", "empty item"},
      {"((1,2))", "empty item"},
      {"(1,2,3)", "multifurcation"},
      {"((1,2),Zeta)", "'Zeta' is neither a taxon number nor a taxon label"},
      {"((alpha,2),3)", "'alpha' is neither"},
      {"((((1,2),3)))", "more clades than a tree of 3 taxa has"},
      {"1,2,3", "does not begin with '('"},
      {"((1,2),3", "not closed"},
  };
  auto data = MakeData({"Alpha", "Beta", "Gamma"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    const std::string out = Read(
        std::string("TREE bad = [&R] ") + c.description + ";\nTREE good = [&R] ((1,2),3);\nEND;",
        data.get());
    EXPECT_NE(out.find("\t\t***\tTREE 1 is not a complete tree of the 3 taxa ("), std::string::npos)
        << out;
    EXPECT_NE(out.find(c.reason), std::string::npos) << out;
    EXPECT_EQ(out.find("TREE 2"), std::string::npos) << out;
    EXPECT_NE(out.find("\t\t1 trees read from file.\n"), std::string::npos) << out;
    ASSERT_EQ(count_, 1);
    EXPECT_EQ(WriterText(list_[1], 3), "((1,2),3)");
  }
}

TEST_F(TreesBlock, ASecondBlockReplacesTheFirst) {
  auto data = MakeData({"A", "B", "C"});
  Read("TREE a = [&R] ((1,2),3); TREE b = [&R] (1,(2,3)); END;", data.get());
  ASSERT_EQ(count_, 2);
  EXPECT_EQ(WriterText(list_[2], 3), "(1,(2,3))");
  Read("tree c = [&R] ((1,3),2); end;", data.get());
  ASSERT_EQ(count_, 1);
  EXPECT_EQ(WriterText(list_[1], 3), "((1,3),2)");
  Read("End;", data.get());
  EXPECT_EQ(count_, 0);
}

TEST_F(TreesBlock, BlockBeforeTheTaxaCountIsSkipped) {
  DATA data;
  const std::string out = Read("TREE a = [&R] ((1,2),3); END; BEGIN", &data);
  EXPECT_NE(out.find("***"), std::string::npos);
  EXPECT_EQ(out.find("trees read"), std::string::npos);
  EXPECT_EQ(list_, nullptr);
  EXPECT_EQ(count_, 0);
  std::string rest;
  in_ >> rest;
  EXPECT_EQ(rest, "BEGIN");
}

TEST_F(TreesBlock, EndOfFileEndsTheBlock) {
  auto data = MakeData({"A", "B", "C"});
  for (const char* text :
       {"TREE a = [&R] ((1,2),3);", "TREE a = [&R] ((1,2),3); TREE b = [&R] ((1,",
        "TRANSLATE 1 A, 2 B", "TREE a "}) {
    SCOPED_TRACE(text);
    const std::string out = Read(text, data.get());
    EXPECT_NE(out.find("\t***\tThe file ends before the END; of the TREES block\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\tTREES Block Read.\n"), std::string::npos);
  }
  Read("TREE a = [&R] ((1,2),3);", data.get());
  EXPECT_EQ(count_, 1);
}

// A TRANSLATE table far longer than any bounded skip, with labels that
// hold the letters of keywords, is passed over whole.
TEST_F(TreesBlock, LongTranslateTableIsPassedOverWhole) {
  std::vector<std::string> labels;
  std::string table = "TRANSLATE\n";
  for (int i = 1; i <= 120; ++i) {
    labels.push_back("Tree_frog_end_" + std::to_string(i));
    table += "\t\t" + std::to_string(i) + "\t" + labels.back() + (i < 120 ? ",\n" : "\n;\n");
  }
  std::string tree = "1";
  for (int i = 2; i <= 120; ++i) tree = "(" + tree + "," + std::to_string(i) + ")";
  auto data = MakeData(labels);
  const std::string out = Read(table + "TREE t = [&R] " + tree + ";\nEND;", data.get());
  EXPECT_EQ(out.find("***"), std::string::npos) << out;
  ASSERT_EQ(count_, 1);
  EXPECT_EQ(WriterText(list_[1], 120), tree);
}

// What the writer puts in a tree file reads back into the same trees, tree
// k into slot k, fixed tips included, whatever the labels in its TRANSLATE
// table hold (quoted there, so a ';' or "END;" inside does not end it).
TEST_F(TreesBlock, TreeFileWrittenByTheWriterReadsBack) {
  const std::vector<std::vector<std::string>> label_sets = {
      {"A", "B", "C", "D", "E"},
      {"'Homo sapiens'", "semi;END;", "it's(a)[b],c", "\xC3\x86r\xC3\xB8_\xC3\xBC", "x;END;"}};
  for (const std::vector<std::string>& names : label_sets) {
    SCOPED_TRACE(names[1]);
    auto data = MakeData(names);
    int n = 5;
    const std::vector<std::string> trees = {"((1,2),((3,4),5))", "((((1,3),4),5))2",
                                            "((((1)3,4))5,2)", "(1,(2,(3,(4)5)))"};
    // Build the source list by reading each description on its own.
    OwnedTreeList source = testsupport::ReadTreeList(trees, n);
    int m = source.m();
    testsupport::TempFile path("morvakine_roundtrip");
    ASSERT_TRUE(WriteNexus().WriteNexusTreeFile(source, &m, &n, data->taxon_labels, path.c_str()));

    std::string block = testsupport::ReadFile(path.path());
    block = block.substr(block.find("BEGIN TREES;") + 12);
    Read(block, data.get());

    ASSERT_EQ(count_, m);
    for (int k = 1; k <= m; ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(WriterText(list_[k], n), trees[k - 1]);
      EXPECT_EQ(FixedTips(list_[k], n), FixedTips(source[k], n));
      EXPECT_TRUE(CompareTopologies(list_[k], source[k], &n));
    }
  }
}

TEST(ReadCladeFromFile, PartialTreeAndFaultLeaveTheStreamAtTheStop) {
  int n = 4;
  NODE* tree = GetInitializedTree(&n);
  // The clade reader alone accepts a tree of some of the taxa.
  std::istringstream in("((1)3,4);");
  ASSERT_TRUE(ReadCladeFromFile(in, tree, &n));
  EXPECT_EQ(tree[5].ldesc, &tree[6]);
  EXPECT_EQ(tree[5].rdesc, &tree[4]);
  EXPECT_EQ(tree[6].ldesc, &tree[1]);
  EXPECT_EQ(tree[6].rdesc, &tree[3]);
  EXPECT_TRUE(tree[3].fixed);
  EXPECT_EQ(in.get(), ';');

  std::istringstream bad("((1,2);");
  std::string fault;
  EXPECT_FALSE(ReadCladeFromFile(bad, tree, &n, nullptr, &fault));
  EXPECT_EQ(fault, "a clade is not closed by ')'");
  EXPECT_EQ(bad.get(), ';');
  delete[] tree;
}

}  // namespace
