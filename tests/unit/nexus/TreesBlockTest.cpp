#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "nexus/BlockReaders.h"
#include "nexus/TreeDescription.h"
#include "nexus/TreeFile.h"
#include "nexus/UserTrees.h"
#include "output/NexusLabel.h"
#include "output/RunProvenance.h"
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
      {"((1,2),1000)", "taxon number 1000 is not between 1 and 3"},
      {"((1,2),99999999999)", "taxon number 99999999999 is not between 1 and 3"},
      {"((1,1),3)", "taxon 1 appears more than once"},
      {"((1,),3)", "empty item"},
      {"((1,2),)", "empty item"},
      {"((1,2))", "empty item"},
      {"(1,2,3)", "(a multifurcation) at the node joining Alpha and Beta"},
      {"((1,3),2,(1,3))", "at the node joining Alpha and Beta"},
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

// A tree with polytomies is refused from the list as before, and kept with
// its clades (the comb's own nodes left out) and its name for a constraint
// or the scoring of its best resolution; a later fault in it still reads
// as the multifurcation.
TEST_F(TreesBlock, TreesWithPolytomiesKeepTheirClades) {
  struct Case {
    const char* description;
    std::vector<std::vector<int>> clades;  // empty with kept false
    bool kept;
  };
  const std::vector<Case> cases = {
      {"((Alpha,Beta,Gamma),Delta,Epsilon)", {{1, 2, 3}}, true},
      {"(Alpha,Beta,Gamma,Delta,Epsilon)", {}, true},
      {"((Alpha:1,Beta:2)90,(Gamma,Delta,Epsilon):0.5)", {{1, 2}, {3, 4, 5}}, true},
      {"(((1,2),3,4),5)", {{1, 2}, {1, 2, 3, 4}}, true},
      {"((1,2,3),1,4,5)", {}, false},
      {"((1,2,3),4)", {}, false},
  };
  auto data = MakeData({"Alpha", "Beta", "Gamma", "Delta", "Epsilon"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    std::vector<UnresolvedTree> open;
    std::vector<std::string> names;
    in_.clear();
    in_.str(std::string("TREE * 'My Tree' = [&R] ") + c.description +
            ";\nTREE good = (((1,2),3),(4,5));\nEND;");
    CoutCapture out;
    GetTREESBlock(in_, list_, data.get(), &count_, &open, true, &names);
    const std::string text = out.Text();
    EXPECT_NE(text.find("TREE 1 is not a complete tree of the 5 taxa (a clade has more than two "
                        "items (a multifurcation) at the node joining "),
              std::string::npos)
        << text;
    ASSERT_EQ(count_, 1);
    EXPECT_EQ(names, std::vector<std::string>{"good"});
    ASSERT_EQ(open.size(), c.kept ? 1u : 0u);
    if (!c.kept) continue;
    EXPECT_EQ(open[0].name, "TREE 1");
    EXPECT_EQ(open[0].tree_name, "My Tree");
    std::vector<std::vector<int>> got = open[0].clades;
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.clades);
  }
}

// Descriptions as other programs write them (ape, PAUP*, MrBayes, TNT,
// published files): each read alone in a block, written back by the tree
// file writer, with the line that says what was set aside.
TEST_F(TreesBlock, NewickAsOtherProgramsWriteIt) {
  struct Case {
    const char* command;
    const char* written;
    const char* set_aside;  // the line before the count, or ""
  };
  const std::vector<Case> cases = {
      {"TREE t = ((Alpha:1.25,Beta:0.5):2,Gamma:3e-2);", "((1,2),3)",
       "\t\tBranch lengths in the trees of this block were read and ignored\n"},
      {"TREE t = [&U] ((Alpha[&length=2],Beta [% x]) [&support=1],[c]Gamma)[end];", "((1,2),3)",
       ""},
      {"TREE t = ((Alpha,Beta)95,Gamma)root;", "((1,2),3)",
       "\t\tNode labels in the trees of this block were read and ignored\n"},
      {"TREE t = ((Alpha,Beta)'clade x':0.1,Gamma);", "((1,2),3)",
       "\t\tBranch lengths and node labels in the trees of this block were read and ignored\n"},
      {"TREE t = (Gamma,(Alpha,Beta)0.87);", "(3,(1,2))",
       "\t\tNode labels in the trees of this block were read and ignored\n"},
      {"TREE 'my = tree; 1' = (('O''Brien',Beta),Gamma);", "((1,2),3)", ""},
      {"TREE t =\n(\n(\n'O''Brien'\n,\nBeta\n)\n,\nGamma\n)\n;", "((1,2),3)", ""},
      {"TREE t = ((O_Brien_x,Beta),Gamma);", "((1,2),3)", ""},
      // The ancestor form keeps its meaning: a word after a clade of two
      // items that is all its clade holds is the ancestor.
      {"TREE t = ((Alpha,Beta)Gamma);", "((1,2))3", ""},
      {"TREE t = ((Alpha,Beta):0.5 Gamma:0);", "((1,2))3",
       "\t\tBranch lengths in the trees of this block were read and ignored\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    auto data = MakeData({"Alpha", "Beta", "Gamma"});
    if (std::string(c.command).find("Brien") != std::string::npos) {
      std::snprintf(data->taxon_labels[1], DATA::kLabelSize, "%s",
                    std::string(c.command).find("O_Brien") != std::string::npos ? "'O Brien x'"
                                                                                : "'O''Brien'");
    }
    const std::string out = Read(std::string(c.command) + "\nEND;", data.get());
    EXPECT_EQ(out, std::string("\tReading TREES Block...\n") + c.set_aside +
                       "\t\t1 trees read from file.\n\tTREES Block Read.\n");
    ASSERT_EQ(count_, 1);
    EXPECT_EQ(WriterText(list_[1], 3), c.written);
  }
}

// A TRANSLATE table maps its keys to taxa by label or by taxon number; the
// descriptions use the keys. Ten taxa in matrix order A..J.
TEST_F(TreesBlock, TranslateKeysNameTheTaxaTheTableGives) {
  struct Case {
    const char* table;
    const char* tree;
    const char* written;
  };
  const std::vector<Case> cases = {
      // The table of the issue: numbers in reverse order.
      {"1 J, 2 I, 3 H, 4 G, 5 F, 6 E, 7 D, 8 C, 9 B, 10 A",
       "(((((((((1,2),3),4),5),6),7),8),9),10)", "(((((((((10,9),8),7),6),5),4),3),2),1)"},
      // Keys that are words, values as other programs quote them.
      {"a 'A', b 'B', c C, d D, e E, f F, g G, h H, i I, j J",
       "(((((((((a,b),c),d),e),f),g),h),i)j)", "(((((((((1,2),3),4),5),6),7),8),9))10"},
      // Values that are taxon numbers; tips may still be labels.
      {"10 1, 9 2, 8 3, 7 4, 6 5, 5 6, 4 7, 3 8, 2 9, 1 10",
       "((10,9),(8,(7,(6,(5,(4,(3,(2,J)))))))))", "((1,2),(3,(4,(5,(6,(7,(8,(9,10))))))))"},
      // The program's own table, comments and line breaks between words.
      {"\n\t\t1\tA,\n\t\t2\tB, [x] 3 C, 4 D, 5 E, 6 F, 7 G, 8 H, 9 I, 10 J\n",
       "((((1,2),3),(4,5)),((6,7),((8,9),10)))", "((((1,2),3),(4,5)),((6,7),((8,9),10)))"},
  };
  const std::vector<std::string> taxa = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    auto data = MakeData(taxa);
    const std::string out = Read(
        std::string("TRANSLATE ") + c.table + ";\nTREE t = [&R] " + c.tree + ";\nEND;", data.get());
    EXPECT_EQ(out.find("***"), std::string::npos) << out;
    ASSERT_EQ(count_, 1);
    EXPECT_EQ(WriterText(list_[1], 10), c.written);
  }
}

// A table that cannot be right is reported with its entry, and no tree of
// the block is used; the next block reads again.
TEST_F(TreesBlock, FaultyTranslateTablesRefuseTheTreesOfTheirBlock) {
  struct Case {
    const char* table;
    const char* fault;
  };
  const std::vector<Case> cases = {
      {"1 A, 2 B, 3 Zeta", "entry 3 ('3 Zeta'): 'Zeta' is not a taxon of the matrix"},
      {"1 A, 2 B, 3 A", "entry 3 ('3 A') names taxon 1 (A), which entry 1 ('1 A') names already"},
      {"1 A, 2 B, 3 1", "entry 3 ('3 1') names taxon 1 (A), which entry 1 ('1 A') names already"},
      {"1 A, 2 B", "no entry names taxon 3 (C)"},
      {"1 A, 2 B, 1 C", "entry 3 ('1 C') gives the key '1' of entry 1 again"},
      {"1 A, 2 B, 3 4", "entry 3 ('3 4'): '4' is not a taxon of the matrix"},
      {"1 A, 2 B, 3", "entry 3 does not hold a key and a taxon"},
      {"1 A 2 B, 3 C", "entry 1 ('1 A') is not followed by ',' or ';'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    auto data = MakeData({"A", "B", "C"});
    const std::string out = Read(
        std::string("TRANSLATE ") + c.table + ";\nTREE t = ((1,2),3);\nTREE u = ((1,3),2);\nEND;",
        data.get());
    EXPECT_EQ(out, std::string("\tReading TREES Block...\n\t\t***\tThe TRANSLATE table cannot "
                               "be used (") +
                       c.fault +
                       "): the trees of this TREES block are not used\n\t\t0 trees read "
                       "from file.\n\tTREES Block Read.\n");
    EXPECT_EQ(count_, 0);
  }
  auto data = MakeData({"A", "B", "C"});
  const std::string out = Read("TRANSLATE 1 A, 2 B, 3 'C", data.get());
  EXPECT_NE(out.find("(the file ends inside the table)"), std::string::npos) << out;
  EXPECT_NE(out.find("The file ends before the END; of the TREES block"), std::string::npos);
}

// Before the matrix no label is known: the table is passed over with a
// warning and the numbers are matrix numbers, as they were.
TEST_F(TreesBlock, TranslateBeforeTheMatrixLabelsIsPassedOver) {
  auto data = MakeData({"", "", ""});
  const std::string out = Read("TRANSLATE 1 C, 2 B, 3 A;\nTREE t = ((1,2),3);\nEND;", data.get());
  EXPECT_NE(out.find("\t\t***\tThe TRANSLATE table comes before the matrix labels are known: it "
                     "is passed over and tree numbers are matrix numbers\n"),
            std::string::npos)
      << out;
  ASSERT_EQ(count_, 1);
  EXPECT_EQ(WriterText(list_[1], 3), "((1,2),3)");
}

// The tree file of a run beyond 999 taxa reads back: numbers of any length.
TEST_F(TreesBlock, TreeFileOfMoreThan999TaxaReadsBack) {
  int n = 1203;
  std::vector<std::string> labels;
  for (int t = 1; t <= n; ++t) labels.push_back("T" + std::to_string(t));
  auto data = MakeData(labels);
  std::string ladder = "1";
  for (int t = 2; t <= n; ++t) ladder = "(" + ladder + "," + std::to_string(t) + ")";
  const std::string chain = "(" + ladder.substr(1, ladder.size() - 7) + ")1203";
  OwnedTreeList source = testsupport::ReadTreeList({ladder, chain}, n);
  int m = source.m();
  testsupport::TempFile path("morvakine_large");
  ASSERT_TRUE(WriteNexus().WriteNexusTreeFile(source, &m, &n, data->taxon_labels, path.c_str()));
  std::string block = testsupport::ReadFile(path.path());
  const std::string out = Read(block.substr(block.find("BEGIN TREES;") + 12), data.get());
  EXPECT_EQ(out.find("***"), std::string::npos) << out.substr(0, 300);
  ASSERT_EQ(count_, 2);
  EXPECT_EQ(WriterText(list_[1], n), ladder);
  EXPECT_EQ(WriterText(list_[2], n), chain);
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
// table hold (quoted there, so a ';' or "END;" inside does not end it): the
// table maps every number to its own row.
TEST_F(TreesBlock, TreeFileWrittenByTheWriterReadsBack) {
  const std::vector<std::vector<std::string>> label_sets = {
      {"A", "B", "C", "D", "E"},
      {"'Homo sapiens'", "semi;END;", "it's(a)[b],c", "\xC3\x86r\xC3\xB8_\xC3\xBC", "x;END;"},
      // Labels that two rows share, or that read the same: each number of
      // the table still names its own row.
      {"dup", "a_b", "dup", "'a b'", "'a''b'"}};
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
    // As a run writes it: its record after #NEXUS (with a data file and an
    // outgroup named with brackets and quotes) and each tree's debts.
    RunProvenance record;
    record.input = "runs[2]/it's(a)[b].nex";
    record.settings = "MAXTREES=10; OUTGROUP " + NexusLabel(names[2]);
    record.outcome = "Search complete.";
    const std::vector<std::string> debts = {"", "[debt 3: morph 2, strat 1]", "",
                                            "[debt 4.5: morph 4.5, strat 0]"};
    WriteNexus writer;
    writer.header = ProvenanceNexusComment(record);
    writer.tree_comments = &debts;
    ASSERT_TRUE(writer.WriteNexusTreeFile(source, &m, &n, data->taxon_labels, path.c_str()));
    {
      CoutCapture quiet;
      ASSERT_TRUE(ReadTreeFile(path.path(), list_, data.get(), &count_));
    }

    ASSERT_EQ(count_, m);
    for (int k = 1; k <= m; ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(WriterText(list_[k], n), trees[k - 1]);
      EXPECT_EQ(FixedTips(list_[k], n), FixedTips(source[k], n));
      EXPECT_TRUE(CompareTopologies(list_[k], source[k], &n));
    }
  }
}

// A tree file of its own (--trees): plain Newick one tree a line, a
// NEXUS file whose TREES block reads as the input's do, or trees as TNT
// writes them.
TEST(ReadTreeFile, NewickLinesAndNexusFiles) {
  auto data = MakeData({"Alpha", "Beta", "Gamma"});
  struct Case {
    const char* text;
    bool read;
    std::vector<std::string> trees;  // the writer's text of each tree kept
    std::vector<const char*> lines;  // lines the transcript holds
  };
  const std::vector<Case> cases = {
      {"((Alpha:1,Beta:2):0.5,Gamma:1);\r\n\n(Gamma,(Beta,Alpha));\n((Alpha,Beta),Zeta);\n"
       "((Alpha,Beta),Gamma); x\n(1,(2,3))",
       true,
       {"((1,2),3)", "(3,(2,1))", "(1,(2,3))"},
       {"\t\t***\tLine 4 is not a complete tree of the 3 taxa ('Zeta' is neither",
        "\t\t***\tLine 5 is not a complete tree of the 3 taxa (text follows the tree on its "
        "line); it is not used\n",
        "\t\tBranch lengths in the trees of this file were read and ignored\n"
        "\t\t3 trees read from file.\n"}},
      {"#nexus\n[ape]\nBEGIN TAXA; TAXLABELS Gamma Alpha Beta; END;\n"
       "BEGIN TREES;\n\tTRANSLATE 1 Gamma, 2 Alpha, 3 Beta;\n\tTREE * UNTITLED = [&R] "
       "(1,(2,3));\nEND;\n",
       true,
       {"(3,(1,2))"},
       {"\tReading TREES Block...\n\t\t1 trees read from file.\n"}},
      // TNT's tread: a title, trees by TNT number (from 0) or by name
      // separated by '*', the command ended by ';' and what follows unread.
      {"tread 'trees from TNT, for data in x.tnt'\n(0 (1 2 ))*\n(Gamma (Beta Alpha))*\n"
       "(0 1 2)*\n(0 (1 5))\n;\nproc-;\n",
       true,
       {"(1,(2,3))", "(3,(2,1))"},
       {"\t\t***\tTree 3 of tread is not a complete tree of the 3 taxa",
        "\t\t***\tTree 4 of tread is not a complete tree of the 3 taxa (taxon number 6 is not "
        "between 1 and 3",
        "\t\t2 trees read from file.\n"}},
      // A TNT tree on a line of a plain file: no comma, blanks between
      // siblings; a line with commas is Newick, numbers from 1.
      {"(Alpha (Beta Gamma))*\n(2 (1 0));\n((1,2),3);\n((1)2)3\n",
       true,
       {"(1,(2,3))", "(3,(2,1))", "((1,2),3)", "((1)2)3"},
       {"\t\t4 trees read from file.\n"}},
      {"\n  \n", false, {}, {"' holds no tree description\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    testsupport::TempFile file("morvakine_treefile");
    std::ofstream(file.path(), std::ios::binary) << c.text;
    NODE** list = nullptr;
    int count = 0;
    CoutCapture out;
    EXPECT_EQ(ReadTreeFile(file.path(), list, data.get(), &count), c.read);
    const std::string text = out.Text();
    for (const char* line : c.lines) EXPECT_NE(text.find(line), std::string::npos) << text;
    ASSERT_EQ(count, static_cast<int>(c.trees.size()));
    for (int k = 1; k <= count; ++k) EXPECT_EQ(WriterText(list[k], 3), c.trees[k - 1]);
    FreeTreeList(list, &count);
  }
}

// A constraint file holds one tree of every taxon, binary or not; its
// clades are the taxa below each node but the root.
TEST(ReadConstraintTree, OneTreeOfEveryTaxon) {
  auto data = MakeData({"Alpha", "Beta", "Gamma", "Delta"});
  struct Case {
    const char* text;
    bool taken;
    std::vector<std::vector<int>> clades;
    const char* line;  // a line the transcript holds
  };
  const std::vector<Case> cases = {
      {"((Alpha,Beta,Gamma),Delta);\n", true, {{1, 2, 3}}, "': 1 clade, kept in every tree"},
      {"#NEXUS\nBEGIN TREES;\n\tTREE c = [&R] (((1,2),3),4);\nEND;\n",
       true,
       {{1, 2}, {1, 2, 3}},
       "\t\t1 trees read from file.\n"},
      {"(Alpha,Beta,Gamma,Delta);\n", true, {}, "': 0 clades, kept"},
      {"((Alpha,Beta),Gamma);\n", false, {}, "(taxon 4 is missing); it is not used"},
      {"((Alpha,Beta),Gamma,Delta);\n((Alpha,Gamma),Beta,Delta);\n",
       false,
       {},
       "' holds 2 trees of all the taxa, a constraint is one tree\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    testsupport::TempFile file("morvakine_constraint");
    std::ofstream(file.path(), std::ios::binary) << c.text;
    std::vector<std::vector<int>> clades;
    CoutCapture out;
    EXPECT_EQ(ReadConstraintTree(file.path(), data.get(), clades), c.taken);
    const std::string text = out.Text();
    EXPECT_NE(text.find(c.line), std::string::npos) << text;
    // A polytomy is no fault here: no refusal line names one.
    EXPECT_EQ(text.find("multifurcation"), std::string::npos) << text;
    if (!c.taken) continue;
    std::sort(clades.begin(), clades.end());
    EXPECT_EQ(clades, c.clades);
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
