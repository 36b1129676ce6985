// The result commands of the MORVAKINE block, the scoring of given trees in
// place of a search, and the result files of a run.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/CladeSupport.h"
#include "nexus/BlockReaders.h"
#include "nexus/ResultRequests.h"
#include "nexus/UserTrees.h"
#include "output/FigureExport.h"
#include "run/AnalysisRun.h"
#include "run/ResultFiles.h"
#include "run/RunRecord.h"
#include "search/HeuristicSearchClass.h"
#include "tests/support/CoutCapture.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchFiles.h"
#include "tests/support/TestTree.h"
#include "tests/unit/run/RunTestUtil.h"

using runtest::MakeData;
using testsupport::CoutCapture;
using testsupport::ReadFile;

namespace {

using Score = ResultRequests::Score;

// The requests a MORVAKINE block makes and what its reading prints, read
// over a matrix of three taxa.
ResultRequests ReadBlock(const std::string& block, std::string& printed) {
  auto data = MakeData({"A", "B", "C"});
  HeuristicSearchClass search(data->GetNTaxa());
  ResultRequests r;
  std::istringstream in(block);
  CoutCapture out;
  GetMORVAKINEBlock(in, data.get(), &search, &r);
  printed = out.Text();
  return r;
}

struct Requested {
  Score score;
  bool table, consensus, first, all, strict;
};

TEST(ResultCommands, BlockCommandsSetTheRequests) {
  struct Case {
    const char* block;
    Requested want;
    const char* echo;
  } cases[] = {
      {"SCORE; END;",
       {Score::kAsGiven, false, false, false, false, false},
       "\t\tTrees of the TREES block will be scored as given (no search)\n"},
      {"Score = Ancestors ; END;",
       {Score::kWithAncestors, false, false, false, false, false},
       "\t\tTrees of the TREES block will be scored as given and with the ancestors the "
       "ancestor search finds on them (no search)\n"},
      {"score=a; SCORE; END;", {Score::kWithAncestors, false, false, false, false, false}, nullptr},
      {"TABLE; consensus; END;",
       {Score::kOff, true, true, false, false, false},
       "\t\tResults table requested\n\t\tStrict and majority-rule consensus requested\n"},
      {"SVG; svg = all; Svg=CONSENSUS; END;",
       {Score::kOff, false, false, true, true, true},
       "\t\tPicture of the first tree requested\n\t\tPictures of every tree requested\n"
       "\t\tPicture of the strict consensus requested\n"},
      {"SCORE=everything; SVG=big; SVG=; END;",
       {Score::kOff, false, false, false, false, false},
       "\t\t***\tSCORE=everything is not known (SCORE; or SCORE=ANCESTORS;); the command is "
       "ignored\n"
       "\t\t***\tSVG=big is not known (SVG; SVG=ALL; or SVG=CONSENSUS;); the command is ignored\n"
       "\t\t***\tSVG= is not known (SVG; SVG=ALL; or SVG=CONSENSUS;); the command is ignored\n"},
      // The settings around them are read as before.
      {"MAXT=7; TABLE; SEED=3; END;",
       {Score::kOff, true, false, false, false, false},
       "\t\tMaximum Number of Trees set to 7\n\t\tResults table requested\n"
       "\t\tRandom number seed set to 3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    std::string printed;
    const ResultRequests r = ReadBlock(c.block, printed);
    EXPECT_EQ(r.score, c.want.score);
    EXPECT_EQ(r.table, c.want.table);
    EXPECT_EQ(r.consensus, c.want.consensus);
    EXPECT_EQ(r.svg_first, c.want.first);
    EXPECT_EQ(r.svg_all, c.want.all);
    EXPECT_EQ(r.svg_consensus, c.want.strict);
    if (c.echo != nullptr) {
      EXPECT_EQ(printed, std::string("\tReading MORVAKINE Block...\n") + c.echo +
                             "\tMORVAKINE Block Read.\n");
    }
  }
}

// TIMESCALE=FILE reads the file when the command is read; a comment that
// says "time" is no command, and a file that cannot be read is reported
// and the run goes on with interval numbers.
TEST(ResultCommands, TimeScaleReadWithTheBlock) {
  char dir[] = "/tmp/morvakine_timescale_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/scale one.tsv";
  std::ofstream(path) << "interval\tname\tbase\ttop\n1\tFloian\t477.7\t470\n2\tDapingian\n";
  const struct {
    std::string block;
    bool read;
    std::string echo;
  } cases[] = {
      {"[ this takes time; ] TimeScale = '" + path + "'; TABLE; END;", true,
       "\t\tTime scale of 2 intervals read from '" + path +
           "' for the pictures\n\t\tResults table requested\n"},
      {"TIMESCALE=" + std::string(dir) + "/none.tsv; END;", false,
       "\t\t***\tThe time scale file '" + std::string(dir) +
           "/none.tsv' was not read (it cannot be opened): the pictures show interval numbers "
           "only\n"},
      {"TIMESCALE; TABLE; END;", false,
       "\t\t***\tTIMESCALE needs a file name (TIMESCALE=FILE;); the command is ignored\n"
       "\t\tResults table requested\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    std::string printed;
    const ResultRequests r = ReadBlock(c.block, printed);
    EXPECT_EQ(r.timescale != nullptr, c.read);
    if (c.read) {
      ASSERT_NE(r.timescale->Find(2), nullptr);
      EXPECT_EQ(r.timescale->Find(2)->name, "Dapingian");
    }
    EXPECT_EQ(printed, "\tReading MORVAKINE Block...\n" + c.echo + "\tMORVAKINE Block Read.\n");
  }
  std::remove(path.c_str());
  rmdir(dir);
}

// TREEFILE=FILE names the tree file (quotes around a name with blanks
// dropped), read when the run starts; a comment that says "tree file" is no
// command.
TEST(ResultCommands, TreeFileNamedInTheBlock) {
  const struct {
    std::string block;
    std::string file;
    std::string echo;
  } cases[] = {
      {"[ the tree file; ] TreeFile = 'my trees.tre'; TABLE; END;", "my trees.tre",
       "\t\tTrees to be read from the tree file 'my trees.tre'\n\t\tResults table requested\n"},
      {"TREEFILE=../published.nwk;END;", "../published.nwk",
       "\t\tTrees to be read from the tree file '../published.nwk'\n"},
      {"TREEFILE; TABLE; END;", "",
       "\t\t***\tTREEFILE needs a file name (TREEFILE=FILE;); the command is ignored\n"
       "\t\tResults table requested\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    std::string printed;
    EXPECT_EQ(ReadBlock(c.block, printed).tree_file, c.file);
    EXPECT_EQ(printed, "\tReading MORVAKINE Block...\n" + c.echo + "\tMORVAKINE Block Read.\n");
  }
}

// FIGURE=PDF,PNG adds the formats to every picture and, alone, asks for
// the first tree's; a build without librsvg says so and ignores it.
TEST(ResultCommands, FigureFormatsBesideThePictures) {
  const bool built = FigureExportAvailable();
  const std::string off = std::string("\t\t***\tFIGURE is not available: ") + kNoFigureExport +
                          "; the command is ignored\n";
  const struct {
    const char* block;
    bool pdf, png, first;
    std::string echo;
  } cases[] = {
      {"FIGURE=PDF,PNG; END;", built, built, built,
       built ? "\t\tPDF and PNG beside every picture requested\n" : off},
      {"figure = png; SVG=CONSENSUS; END;", false, built, false,
       (built ? "\t\tPNG beside every picture requested\n" : off) +
           "\t\tPicture of the strict consensus requested\n"},
      {"[ configure ] Figure=pdf; END;", built, false, built,
       built ? "\t\tPDF beside every picture requested\n" : off},
      {"FIGURE=jpg; FIGURE; END;", false, false, false,
       built ? "\t\t***\tFIGURE=jpg is not known (FIGURE=PDF; FIGURE=PNG; or FIGURE=PDF,PNG;); "
               "the command is ignored\n\t\t***\tFIGURE= is not known (FIGURE=PDF; "
               "FIGURE=PNG; or FIGURE=PDF,PNG;); the command is ignored\n"
             : off + off},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    std::string printed;
    const ResultRequests r = ReadBlock(c.block, printed);
    EXPECT_EQ(r.figure_pdf, c.pdf);
    EXPECT_EQ(r.figure_png, c.png);
    EXPECT_EQ(r.FirstPicture(), c.first);
    EXPECT_EQ(printed, "\tReading MORVAKINE Block...\n" + c.echo + "\tMORVAKINE Block Read.\n");
  }
  ResultRequests r;
  for (const char* bad : {"", ",", "pdf,", "pdf,jpg", "pdfpng"})
    EXPECT_FALSE(SetFigureRequest(bad, r)) << bad;
  EXPECT_FALSE(r.figure_pdf || r.figure_png);
  EXPECT_TRUE(SetFigureRequest("PNG,pdf", r));
  EXPECT_TRUE(r.figure_pdf && r.figure_png);
}

TEST(ResultCommands, OptionValues) {
  ResultRequests r;
  EXPECT_TRUE(SetScoreRequest("", r));
  EXPECT_EQ(r.score, Score::kAsGiven);
  EXPECT_FALSE(SetScoreRequest("ancestorsx", r));
  EXPECT_TRUE(SetScoreRequest("ancestors", r));
  EXPECT_EQ(r.score, Score::kWithAncestors);
  EXPECT_TRUE(SetSvgRequest("consensus", r));
  EXPECT_TRUE(r.svg_consensus);
  EXPECT_FALSE(SetSvgRequest("none", r));
  EXPECT_FALSE(r.AnyFile() && r.table);
}

// CHANGES shares its first four letters with CHANNEL.
TEST(ResultCommands, ChangesBesideChannel) {
  std::string printed;
  const ResultRequests r = ReadBlock(
      "CHANNEL=5; Changes; channel=4; changes = all; CHANGES=some; CHANGES=acc,del; "
      "CHANGES=deltran; END;",
      printed);
  EXPECT_TRUE(r.changes_first);
  EXPECT_TRUE(r.changes_all);
  EXPECT_EQ(r.changes_resolution, ChangeResolution::kDeltran);
  EXPECT_EQ(printed,
            "\tReading MORVAKINE Block...\n"
            "\t\tChanneled Search Selected - channel set to 5 trees\n"
            "\t\tCharacter changes on the first tree requested\n"
            "\t\tChanneled Search Selected - channel set to 4 trees\n"
            "\t\tCharacter changes on every tree requested\n"
            "\t\t***\tCHANGES=some is not known (CHANGES; or CHANGES=ALL; and ACCTRAN or "
            "DELTRAN, alone or after a comma); the command is ignored\n"
            "\t\t***\tCHANGES=acc,del is not known (CHANGES; or CHANGES=ALL; and ACCTRAN or "
            "DELTRAN, alone or after a comma); the command is ignored\n"
            "\t\tCharacter changes on the first tree requested; ambiguous ones resolved by "
            "DELTRAN\n"
            "\tMORVAKINE Block Read.\n");
}

// DATED is known by the D and the ';' after DATE: a comment that says
// "date" or "dated" is no command.
TEST(ResultCommands, DatedBesideTheWordDate) {
  const struct {
    const char* block;
    bool dated;
  } cases[] = {
      {"DATED; END;", true},
      {"[the date] dated ; END;", true},
      {"[trees dated by hand] SEED=3; END;", false},
      {"[a date] SEED=3; END;", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    std::string printed;
    const ResultRequests r = ReadBlock(c.block, printed);
    EXPECT_EQ(r.dated, c.dated);
    EXPECT_EQ(printed.find("\t\tDated trees requested\n") != std::string::npos, c.dated);
  }
}

// BOOTSTRAP=N; and JACKKNIFE=N;: the later one wins; a count that is no
// whole number from 1 on, or a word that only starts so, is no request.
TEST(ResultCommands, BootstrapAndJackknifeCounts) {
  const struct {
    const char* block;
    Resampling kind;
    int n;
    const char* echo;
  } cases[] = {
      {"BOOTSTRAP=100; END;", Resampling::kBootstrap, 100,
       "\t\tBootstrap support from 100 pseudo-replicates requested\n"},
      {"bootstrap = 20 ; Jackknife=7; END;", Resampling::kJackknife, 7,
       "\t\tJackknife support from 7 pseudo-replicates requested\n"},
      {"JACKKNIFE=0; END;", Resampling::kBootstrap, 0,
       "\t\t***\tJACKKNIFE=0 is not a number of pseudo-replicates (JACKKNIFE=N; with N from 1 "
       "to 1000000); the command is ignored\n"},
      {"BOOTSTRAP=1e3; END;", Resampling::kBootstrap, 0, "BOOTSTRAP=1e3 is not a number"},
      {"[boot the search] SEED=3; END;", Resampling::kBootstrap, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    std::string printed;
    const ResultRequests r = ReadBlock(c.block, printed);
    EXPECT_EQ(r.pseudo_replicates, c.n);
    if (c.n > 0) {
      EXPECT_EQ(r.resampling, c.kind);
    }
    EXPECT_EQ(r.AnyFile(), c.n > 0);
    if (c.echo != nullptr) {
      EXPECT_NE(printed.find(c.echo), std::string::npos) << printed;
    } else {
      EXPECT_EQ(printed.find("pseudo-replicates"), std::string::npos) << printed;
    }
  }
}

// A run record over a scratch directory: three taxa, one morphological
// character and a stratigraphic one (taxon t found in interval t-1).
class ResultRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsupport::MakeScratchDir("morvakine_results");
    std::snprintf(run_.stem, sizeof run_.stem, "%s/s", dir_.c_str());
    std::snprintf(run_.tree_file, sizeof run_.tree_file, "%s_trees_MorvaKine.nex", run_.stem);
    std::snprintf(run_.summary_file, sizeof run_.summary_file, "%s_sum_MorvaKine.txt", run_.stem);
    std::snprintf(input_, sizeof input_, "s.nex");
    run_.input_name = input_;
    run_.data = MakeData({"A", "B", "C"});
    CoutCapture quiet;
    DATA* d = run_.data.get();
    d->SetNChrs(2);
    d->AllocateMatrix();  // labels, types, weights and inclusion made afresh
    for (int t = 1; t <= 3; ++t)
      std::snprintf(d->taxon_labels[t], DATA::kLabelSize, "%c", 'A' + t - 1);
    for (int t = 1; t <= 3; ++t) {
      d->SetMatrix(t, 1, 1ULL);
      d->SetMatrix(t, 2, 1ULL << (t - 1));
    }
    for (int c = 1; c <= 2; ++c) {
      d->IncludeChr(c);
      d->SetChrWeight(c, 1.0f);
    }
    d->SetChrType(1, 0);
    d->SetChrType(2, 4);
    d->MakeNStates();
    d->MakeStrat();
    run_.matrix_read = true;
    run_.settings_read = true;
    run_.search = std::make_unique<HeuristicSearchClass>(d->GetNTaxa());
    run_.search->SetSeed(1);
  }
  void TearDown() override {
    run_.Release();
    for (const char* f :
         {"_trees_MorvaKine.nex", "_results_MorvaKine.tsv", "_consensus_MorvaKine.nex",
          "_consensus_MorvaKine.svg", "_tree1_MorvaKine.svg", "_tree2_MorvaKine.svg",
          "_sum_MorvaKine.txt", "_run_MorvaKine.txt"})
      std::remove((std::string(run_.stem) + f).c_str());
    std::remove((dir_ + "/trees_temp.nex").c_str());
    EXPECT_EQ(rmdir(dir_.c_str()), 0) << "a run left a file behind";
  }
  void GiveTrees(const std::vector<std::string>& texts) {
    std::stringstream block;
    for (const auto& t : texts) block << "TREE t = [&R] " << t << ";\n";
    block << "END;";
    CoutCapture quiet;
    GetTREESBlock(block, usertrees, run_.data.get(), &n_starttrees);
  }
  int Run(std::string& out) { return runtest::RunAnalysisIn(dir_, run_, out); }
  std::string File(const char* what) { return ReadFile(std::string(run_.stem) + what); }

  std::string dir_;
  char input_[16];
  RunRecord run_;
};

TEST_F(ResultRun, ScoreWritesTheGivenTreesWithoutSearching) {
  GiveTrees({"((1,2),3)", "((1)2,3)"});
  run_.requests.score = Score::kAsGiven;
  std::string out;
  ASSERT_EQ(Run(out), 0) << out;
  EXPECT_EQ(out.find("Beginning Heuristic Search"), std::string::npos) << out;
  // ((1,2),3): the node of 1 and 2 is dated 0; 2 lacks one interval, 3 two.
  EXPECT_NE(out.find("\n\tTree\tTotal Debt\tMorph Debt\tStrat Debt\tMorph Debt No "
                     "Ancestors\n\t1\t3\t0\t3\t0\n\t2\t"),
            std::string::npos)
      << out;
  // With or without ancestors, morph debt and strat debt make up the total;
  // the tree file gives each tree's debts beside it as the table does.
  const std::string trees = File("_trees_MorvaKine.nex");
  std::istringstream lines(out.substr(out.find("\tMorph Debt No Ancestors\n") + 1));
  std::string line;
  std::getline(lines, line);
  for (int tree = 1; tree <= 2; ++tree) {
    ASSERT_TRUE(std::getline(lines, line));
    std::istringstream f(line);
    int number = 0;
    float total = 0, morph = 0, strat = 0;
    f >> number >> total >> morph >> strat;
    EXPECT_EQ(number, tree);
    EXPECT_EQ(total, morph + strat) << line;
    std::ostringstream beside;
    beside << "Tree_" << tree << " = \t[&R]\t[debt " << total << ": morph " << morph << ", strat "
           << strat << "]\t" << (tree == 1 ? "((1,2),3);" : "((1)2,3);");
    EXPECT_NE(trees.find(beside.str()), std::string::npos) << beside.str() << "\n" << trees;
  }
}

// [table]
TEST_F(ResultRun, TableHasARowPerTree) {
  GiveTrees({"((1,2),3)", "((1)2,3)"});
  run_.requests.score = Score::kAsGiven;
  run_.requests.table = true;
  std::string out;
  ASSERT_EQ(Run(out), 0) << out;
  const std::string table = File("_results_MorvaKine.tsv");
  EXPECT_EQ(table.rfind("tree\tisland\ttotal_debt\t", 0), 0u) << table;
  // Given trees belong to no island.
  EXPECT_NE(table.find("\n1\t\t3\t0\t3\t0\t"), std::string::npos) << table;
  EXPECT_NE(table.find("\t1\tB\t((1)2,3)\n"), std::string::npos) << table;
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 3);
}
// [/table]

TEST_F(ResultRun, ScoreWithAncestorsGivesEachTreeItsBestAssignment) {
  GiveTrees({"((1,2),3)"});
  run_.requests.score = Score::kWithAncestors;
  std::string out;
  ASSERT_EQ(Run(out), 0) << out;
  // ((1,2),3) as given carries 3 intervals of ghost lineage. Taxon 1 as
  // the ancestor of 2 saves one; 3 cannot save any: at the root, as the
  // ancestor of (1,2), it would come two intervals after its descendants.
  // So two assignments are equally good: 1 alone, and 1 with 3.
  EXPECT_NE(out.find("\tBest Total Debt\tBest Strat "
                     "Debt\tAssignments\tAncestors\n\t1\t3\t0\t3\t0\t2\t2\t2\tA"),
            std::string::npos)
      << out;
  const std::string trees = File("_trees_MorvaKine.nex");
  const bool one =
      trees.find("Tree_1 = \t[&R]\t[debt 2: morph 0, strat 2]\t((2)1,3);") != std::string::npos &&
      out.find("\t2\tA\n") != std::string::npos;
  const bool both =
      trees.find("Tree_1 = \t[&R]\t[debt 2: morph 0, strat 2]\t((2)1)3;") != std::string::npos &&
      out.find("\t2\tA; C\n") != std::string::npos;
  EXPECT_TRUE(one || both) << trees << out;
}

// SCORE scores the trees of the TREES block before it, as STAR starts from
// them; the command-line option takes the last TREES block of the file.
TEST_F(ResultRun, ScoreTakesTheTreesBeforeTheCommand) {
  const struct {
    bool before, after, option;
    const char* scored;  // first tree of the tree file; null: nothing scored
  } cases[] = {
      {true, true, false, "((1,2),3)"},
      {false, true, false, nullptr},
      {true, true, true, "((2,3),1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.before ? "before " : "") + (c.after ? "after " : "") +
                 (c.option ? "option" : "command"));
    run_.requests = ResultRequests();
    if (c.before) GiveTrees({"((1,2),3)"});
    if (!c.option) {
      std::istringstream block("SCORE; END;");
      CoutCapture quiet;
      GetMORVAKINEBlock(block, run_.data.get(), run_.search.get(), &run_.requests);
    } else {
      run_.requests.score = Score::kAsGiven;
    }
    if (c.after) GiveTrees({"((2,3),1)"});
    std::string out;
    const int status = runtest::RunAnalysisIn(dir_, run_, out);
    if (c.scored == nullptr) {
      EXPECT_EQ(status, 1);
      EXPECT_NE(out.find("no tree was read from a TREES block before the SCORE command"),
                std::string::npos)
          << out;
    } else {
      EXPECT_EQ(status, 0) << out;
      EXPECT_NE(File("_trees_MorvaKine.nex").find(std::string("]\t") + c.scored + ";\n"),
                std::string::npos);
    }
    // RunAnalysis released the record: a fresh one (and folder) for the next case.
    TearDown();
    SetUp();
  }
}

TEST_F(ResultRun, ScoreWithoutTreesEndsTheRunWithStatusOne) {
  run_.requests.score = Score::kAsGiven;
  std::string out;
  EXPECT_EQ(Run(out), 1);
  EXPECT_NE(out.find("***\tSCORE: no tree was read from a TREES block"), std::string::npos);
}

// [files]
TEST_F(ResultRun, RequestedFilesAreWrittenBesideTheTreeFile) {
  GiveTrees({"((1,2),3)", "((1,3),2)"});
  run_.requests.score = Score::kAsGiven;
  run_.requests.consensus = true;
  run_.requests.svg_all = true;
  run_.requests.svg_consensus = true;
  std::string out;
  ASSERT_EQ(Run(out), 0) << out;
  EXPECT_NE(File("_consensus_MorvaKine.nex").find("\tTREE\tstrict = \t[&R]\t(1,2,3);"),
            std::string::npos);
  for (const char* svg :
       {"_tree1_MorvaKine.svg", "_tree2_MorvaKine.svg", "_consensus_MorvaKine.svg"})
    EXPECT_NE(File(svg).find("</svg>"), std::string::npos) << svg;
  EXPECT_NE(File("_tree2_MorvaKine.svg").find("Tree 2 of 2: total debt "), std::string::npos);
}
// [/files]

// The support a run measures reaches its pictures through the result
// writer: each clade labelled, the legend naming the support, the consensus
// giving the ancestors' shares of pseudo-replicate trees; without it the
// pictures carry none.
TEST_F(ResultRun, PicturesCarryTheSupportTheyAreGiven) {
  run_.requests.svg_first = true;
  run_.requests.svg_consensus = true;
  testsupport::TestTree plain(3, "((1,2),3)"), ancestor(3, "((1,2*),3)");
  NODE* trees[] = {nullptr, plain.get(), ancestor.get()};
  CladeSupport support;
  support.kind = CladeSupport::Kind::kBootstrap;
  support.replicates = 50;
  support.clades = {{{1, 2}, 76}};
  support.ancestor_percent = {0, 0, 10, 0};
  for (const bool given : {true, false}) {
    SCOPED_TRACE(given ? "with support" : "without");
    CoutCapture quiet;
    ASSERT_TRUE(WriteRequestedResults(run_, trees, 2, given ? &support : nullptr));
    const std::string tree = File("_tree1_MorvaKine.svg");
    const std::string consensus = File("_consensus_MorvaKine.svg");
    for (const std::string* svg : {&tree, &consensus}) {
      EXPECT_EQ(svg->find("class=\"clade-support\"") != std::string::npos, given);
      EXPECT_EQ(svg->find(">76</text>") != std::string::npos, given);
      EXPECT_EQ(svg->find("bootstrap support: % of 50 pseudo-replicates with the clade") !=
                    std::string::npos,
                given);
    }
    EXPECT_EQ(
        consensus.find("(ancestor in 50% of trees, 10% of bootstrap trees)") != std::string::npos,
        given);
    EXPECT_EQ(consensus.find("(ancestor in 50% of trees)") != std::string::npos, !given);
  }
}

}  // namespace
