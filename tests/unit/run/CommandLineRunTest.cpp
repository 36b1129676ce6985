#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <streambuf>
#include <string>

#include "nexus/BlockReaders.h"
#include "run/AnalysisRun.h"
#include "run/CommandLine.h"
#include "run/CommandLineRun.h"
#include "search/HeuristicSearchClass.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchFiles.h"
#include "tests/unit/run/RunTestUtil.h"
#include "tree/OwnedTreeList.h"
#include "util/StopRequest.h"

using testsupport::CoutCapture;
using testsupport::FileExists;
using testsupport::ReadFile;

namespace {

// Collects standard output and requests a stop (as SIGINT would) once the
// text `trigger` has been printed: the stop then falls at a known point of
// the search.
class StopWhenPrinted : public std::streambuf {
 public:
  explicit StopWhenPrinted(std::string trigger)
      : trigger_(std::move(trigger)), old_(std::cout.rdbuf(this)) {}
  ~StopWhenPrinted() override { std::cout.rdbuf(old_); }
  std::string text;

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    text.push_back(traits_type::to_char_type(c));
    if (!trigger_.empty() && text.size() >= trigger_.size() &&
        text.compare(text.size() - trigger_.size(), trigger_.size(), trigger_) == 0) {
      RequestStop(StopReason::kInterrupt);
    }
    return c;
  }

 private:
  std::string trigger_;
  std::streambuf* old_;
};

// A run started with a file argument, its files in a scratch folder. The
// matrix has four taxa that no character tells apart, so every tree is
// optimal.
class CommandLineRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsupport::MakeScratchDir("morvakine_cli");
    options_.input = dir_ + "/flat.nex";
    input_ = options_.input;
    run_.input_name = &input_[0];
    run_.options = &options_;
    run_.data = runtest::MakeOneCharacterData(4, true);
    run_.matrix_read = true;
  }
  void TearDown() override {
    run_.Release();
    for (const char* f :
         {"/flat_trees_MorvaKine.nex", "/flat_trees_temp.nex", "/flat_sum_MorvaKine.txt"})
      std::remove((dir_ + f).c_str());
    EXPECT_EQ(rmdir(dir_.c_str()), 0) << "a run left a file behind";
    ClearStopRequest();
  }
  // Runs the analysis from inside the scratch folder, so that a stray
  // "trees_temp.nex" would be left there and fail the test.
  int Run(const std::string& trigger, std::string& out) {
    EXPECT_TRUE(SetCommandLineFileNames(run_));
    const testsupport::InFolder in(dir_);
    StopWhenPrinted capture(trigger);
    const int status = RunAnalysis(run_);
    out = capture.text;
    return status;
  }

  std::string dir_;
  std::string input_;
  CommandLineOptions options_;
  RunRecord run_;
};

TEST_F(CommandLineRun, SettingsAreEchoedAndTheFilesNamedAfterTheStem) {
  options_.seed = 4;
  options_.reps = 2;
  options_.outgroup = {"T2", "T3"};
  std::string out;
  ASSERT_EQ(Run("", out), 0) << out;
  EXPECT_NE(out.find("\tSettings from the command line...\n"
                     "\t\tBranch Swapping Reps set to 2\n"
                     "\t\tSetting outgroup to contain:\n"
                     "\t\t\tT2\n"
                     "\t\t\tT3\n"
                     "\t\tRandom number seed set to 4\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("(2 RandSeqAdd reps"), std::string::npos);
  EXPECT_NE(out.find("\n\tOptimal trees written to file...\n\t" + dir_ +
                     "/flat_trees_MorvaKine.nex\n\n\tIt is now safe"),
            std::string::npos)
      << out;
  EXPECT_TRUE(FileExists(dir_ + "/flat_trees_temp.nex"));
  // The tree file records the settings the command line put in force.
  const std::string trees = ReadFile(dir_ + "/flat_trees_MorvaKine.nex");
  EXPECT_NE(trees.find("\n SEED=4\n settings: MAXTREES=1001; SEARCHREPS=2; ANCREPS=1; "
                       "ANCTYPE=heuristic; DEBT=heuristic; OUTGROUP T2 T3\n Search complete.]\n"),
            std::string::npos)
      << trees;
}

// An --outgroup name that names no taxon is a usage fault (status 2) that
// lists the nearest labels; nothing is searched or written.
TEST_F(CommandLineRun, OutgroupNameOfNoTaxonIsAUsageFault) {
  options_.outgroup = {"T2", "t_4x"};
  std::string out;
  std::ostringstream err;
  std::streambuf* old = std::cerr.rdbuf(err.rdbuf());
  const int status = Run("", out);
  std::cerr.rdbuf(old);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(err.str(),
            "morvakine: --outgroup 't_4x' names no taxon of the matrix (the closest names: T4; "
            "T1; T2)\n");
  EXPECT_EQ(out.find("Setting outgroup"), std::string::npos) << out;
  EXPECT_EQ(out.find("Optimal trees"), std::string::npos) << out;
  EXPECT_FALSE(FileExists(dir_ + "/flat_trees_MorvaKine.nex"));
}

// Three rooted trees are optimal; a limit of 2 keeps one of them.
TEST_F(CommandLineRun, FullResultListIsReportedAfterTheIslandTable) {
  options_.max_trees = 2;
  options_.seed = 1;
  std::string out;
  ASSERT_EQ(Run("", out), 0) << out;
  const size_t table = out.find("\tIsland\tDebt");
  const size_t note = out.find(
      "\t***\tThe tree limit was reached (MAXTREES 2): more equally good trees may exist "
      "(raise MAXTREES); the tree file holds the first 1 of them.\n");
  ASSERT_NE(note, std::string::npos) << out;
  EXPECT_LT(table, note);
  EXPECT_EQ(out.find("The tree limit", note + 8), std::string::npos);
}

// A stop in the first replicate, once its start tree is scored: the island
// of the start tree is closed and written, the run ends with status 130.
TEST_F(CommandLineRun, InterruptKeepsTheIslandReached) {
  options_.seed = 3;
  options_.reps = 5;
  std::string out;
  EXPECT_EQ(Run("\tBeginning search with", out), 130) << out;
  const size_t stop = out.find(
      "\n\t***\tSearch stopped by an interrupt (SIGINT) with 0 of 5 replicates complete; the "
      "island reached is closed and the optimal trees found so far are kept\n");
  ASSERT_NE(stop, std::string::npos) << out;
  EXPECT_LT(stop, out.find("\tIsland\tDebt"));
  EXPECT_EQ(out.find("AddSeqRep 2"), std::string::npos);
  const std::string trees = ReadFile(dir_ + "/flat_trees_MorvaKine.nex");
  EXPECT_EQ(trees.rfind("#NEXUS\n[MorvaKine ", 0), 0u) << trees;
  EXPECT_NE(trees.find("\n Search stopped early by an interrupt with 0 of 5 replicates complete: "
                       "the best trees found so far.]\n\nBEGIN TREES;\n"),
            std::string::npos)
      << trees;
  EXPECT_NE(trees.find("\tTREE\tTree_1 = "), std::string::npos);
  EXPECT_EQ(ReadFile(dir_ + "/flat_trees_temp.nex").find("[MorvaKine"), std::string::npos);
}

// A stop requested before the search starts: no replicate runs, and the
// stop line says the intermediate file is not this run's.
TEST_F(CommandLineRun, StopBeforeTheFirstReplicate) {
  DATA* data = run_.data.get();
  HeuristicSearchClass search(data->GetNTaxa());
  search.SetTempTreeFile(dir_ + "/flat_trees_temp.nex");
  int count = -1;
  OwnedTreeList list(10, 4);
  RequestStop(StopReason::kTimeLimit);
  std::string out;
  {
    CoutCapture capture;
    search.HeuristicSearch(data, list, count);
    out = capture.Text();
  }
  EXPECT_EQ(count, 0);
  EXPECT_EQ(SearchStopReason(), StopReason::kTimeLimit);
  EXPECT_NE(out.find("Search stopped by the time limit with 0 of 10 replicates complete; no "
                     "tree was kept, and " +
                     dir_ + "/flat_trees_temp.nex does not hold this run's trees\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("AddSeqRep"), std::string::npos);
  EXPECT_FALSE(FileExists(dir_ + "/flat_trees_temp.nex"));
  ClearStopRequest();
  EXPECT_EQ(SearchStopReason(), StopReason::kNone);
}

// Result names of a run with a file argument: beside the input, under an
// --out prefix, or in an --out folder under the input's stem.
TEST(CommandLineFileNames, StemPrefixAndFolder) {
  const std::string dir = testsupport::MakeScratchDir("morvakine_names");
  const struct {
    std::string input;
    std::string prefix;
    std::string stem;
  } cases[] = {
      {"my.project/data.nex", "", "my.project/data"}, {"./data.nex", "", "./data"},
      {"data.nex", "runs/one", "runs/one"},           {"in/data.v2.nex", dir + "/", dir + "/data"},
      {"in/data.v2.nex", dir, dir + "/data"},
  };
  for (const auto& c : cases) {
    CommandLineOptions options;
    options.input = c.input;
    options.out_prefix = c.prefix;
    RunRecord run;
    run.options = &options;
    ASSERT_TRUE(SetCommandLineFileNames(run)) << c.input;
    EXPECT_EQ(std::string(run.tree_file), c.stem + "_trees_MorvaKine.nex") << c.input;
    EXPECT_EQ(std::string(run.summary_file), c.stem + "_sum_MorvaKine.txt") << c.input;
    EXPECT_EQ(run.temp_file, c.stem + "_trees_temp.nex") << c.input;
  }
  EXPECT_EQ(rmdir(dir.c_str()), 0);
  // Names that do not fit the record are refused: a whole name too long,
  // and a stem whose names would fit but which itself would be cut short
  // (the cut stem would name files of another run).
  for (size_t length : {size_t{1200}, size_t{1050}}) {
    CommandLineOptions options;
    options.input = std::string(length, 'x') + ".nex";
    RunRecord run;
    run.options = &options;
    CoutCapture quiet;
    EXPECT_FALSE(SetCommandLineFileNames(run)) << length;
  }
}

}  // namespace
