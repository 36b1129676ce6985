/*
 * Runs whole analyses on tiny matrices and checks the exit status, the printed text, the files
 * written and that the run releases what it was given. The fixture fills a run record by hand, as
 * reading an input file would, and points its file names into a scratch folder. Besides the
 * record, the runs share the globals usertrees and n_starttrees, and write_summary decides whether
 * a summary table is expected.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "nexus/UserTrees.h"
#include "run/AnalysisRun.h"
#include "run/SummaryTable.h"
#include "search/HeuristicSearchClass.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchFiles.h"
#include "tests/unit/run/RunTestUtil.h"

using testsupport::CoutCapture;
using testsupport::FileExists;
using testsupport::ReadFile;

namespace {

// A run record whose files go to a scratch directory.
class AnalysisRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsupport::MakeScratchDir("morvakine_run");
    SetFiles(dir_ + "/sample");
    std::snprintf(input_, sizeof input_, "%s/sample.nex", dir_.c_str());
    // The record keeps a pointer to this buffer, so the buffer must live as long as the record; as
    // a fixture member declared before run_ it does.
    run_.input_name = input_;
  }
  void TearDown() override {
    // Release also covers a test that stopped before its run. The files are optional, so failed
    // removals are ignored, but rmdir works only on an empty folder and so catches any file not
    // named here.
    run_.Release();
    std::remove(run_.tree_file);
    std::remove(run_.summary_file);
    std::remove((dir_ + "/trees_temp.nex").c_str());
    EXPECT_EQ(rmdir(dir_.c_str()), 0) << "a run left a file behind";
  }
  void SetFiles(const std::string& stem) {
    // A test may call this again to move the result files elsewhere; TearDown then removes the
    // files under the latest names.
    std::snprintf(run_.stem, sizeof run_.stem, "%s", stem.c_str());
    std::snprintf(run_.tree_file, sizeof run_.tree_file, "%s_trees_MorvaKine.nex", stem.c_str());
    std::snprintf(run_.summary_file, sizeof run_.summary_file, "%s_sum_MorvaKine.txt",
                  stem.c_str());
  }
  // A matrix of n taxa and one character in which taxon 1 differs (or, with
  // flat, no taxon: every tree is then optimal).
  void SetMatrix(int n, bool flat = false) {
    run_.data = runtest::MakeOneCharacterData(n, flat);
    run_.matrix_read = true;
  }
  // Runs the analysis in the scratch directory, where the search also
  // leaves its intermediate tree file.
  int Run(std::string& out) { return runtest::RunAnalysisIn(dir_, run_, out); }

  std::string dir_;
  char input_[200];
  RunRecord run_;
};

TEST_F(AnalysisRun, NoMatrixEndsTheRunWithStatusOne) {
  run_.data = std::make_unique<DATA>();
  int m = 2, n = 3;
  // The run must free this list and zero the count even when it ends early, or the next test would
  // start with these trees.
  usertrees = AllocateTreeList(&m, &n);
  n_starttrees = m;
  std::string out;
  EXPECT_EQ(Run(out), 1);
  // With a start position of 0, rfind can match only at the very beginning, so this asks whether
  // the output starts with the text.
  EXPECT_EQ(out.rfind("No valid matrix in NEXUS file\n\n\n Total Run-time:\t", 0), 0u) << out;
  EXPECT_FALSE(FileExists(run_.tree_file));
  // Everything the run record owned is released.
  EXPECT_EQ(run_.data, nullptr);
  EXPECT_EQ(usertrees, nullptr);
  EXPECT_EQ(n_starttrees, 0);
}

TEST_F(AnalysisRun, OneTaxonIsRefusedBeforeTheSearch) {
  SetMatrix(1);
  std::string out;
  EXPECT_EQ(Run(out), 1);
  EXPECT_NE(out.find("***\tThe search needs at least two taxa; the matrix has 1"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find(" Total Run-time:\t"), std::string::npos);
  // The message about default settings is absent, so the refusal comes before the settings are
  // dealt with. The run time is still printed.
  EXPECT_EQ(out.find("No valid MORVAKINE block"), std::string::npos);
  EXPECT_FALSE(FileExists(run_.tree_file));
  EXPECT_EQ(run_.data, nullptr);
}

TEST_F(AnalysisRun, DefaultRunWritesTheTreeFileOnly) {
  SetMatrix(3);
  std::string out;
  EXPECT_EQ(Run(out), 0);
  EXPECT_NE(out.find("\t\tNo valid MORVAKINE block found. Running search with default "
                     "settings.\n"),
            std::string::npos)
      << out;
  const std::string tail =
      "\n\tOptimal trees written to file...\n\n\tIt is now safe to shut down your "
      "computer...\n";
  const std::size_t at = out.find(tail);
  ASSERT_NE(at, std::string::npos) << out;
  // The run-time line must follow the closing message directly: at + tail.size() is the first
  // position after it.
  EXPECT_EQ(out.find("\n\n Total Run-time:\t", at), at + tail.size());
  const std::string trees = ReadFile(run_.tree_file);
  // Without SEED the tree file's record says which seed the clock gave,
  // and the defaults are the settings in force.
  EXPECT_EQ(trees.rfind("#NEXUS\n[MorvaKine ", 0), 0u) << trees;
  EXPECT_NE(trees.find("\n Seed drawn from the clock: "), std::string::npos) << trees;
  EXPECT_NE(trees.find("; repeats the search)\n settings: MAXTREES=1001; SEARCHREPS=10; ANCREPS=1; "
                       "ANCTYPE=heuristic; DEBT=heuristic\n Search complete.]\n\nBEGIN "
                       "TREES;\n\n\tTRANSLATE\n\t\t1\tT1,\n"),
            std::string::npos)
      << trees;
  EXPECT_NE(trees.find("\tTREE\tTree_1 = \t[&R]\t"), std::string::npos) << trees;
  // Written as an equality so that it holds for builds with and without the summary table.
  EXPECT_EQ(FileExists(run_.summary_file), write_summary);
  EXPECT_EQ(run_.search, nullptr);
  EXPECT_EQ(run_.data, nullptr);
}

TEST_F(AnalysisRun, SettingsBlockSearchObjectIsUsedAndReleased) {
  SetMatrix(3);
  run_.search = std::make_unique<HeuristicSearchClass>(run_.data->GetNTaxa());
  run_.search->SetSearchReps(2);
  run_.search->SetSeed(5);
  // The flag goes with the search object set above: the run uses that object, prints no message
  // about defaults, and leaves the pointer null at the end.
  run_.settings_read = true;
  std::string out;
  EXPECT_EQ(Run(out), 0);
  EXPECT_EQ(out.find("No valid MORVAKINE block"), std::string::npos);
  EXPECT_TRUE(FileExists(run_.tree_file));
  EXPECT_EQ(run_.search, nullptr);
}

TEST_F(AnalysisRun, UncreatableTreeFileEndsTheRunWithStatusOne) {
  SetMatrix(3);
  // missing_dir is never created, so opening the tree file fails and the system's reason appears
  // in the message. The search itself still runs, since the temporary tree file goes to the
  // scratch folder.
  SetFiles(dir_ + "/missing_dir/sample");
  std::string out;
  EXPECT_EQ(Run(out), 1);
  const std::size_t at = out.find("***\tCould not write the tree file '" +
                                  std::string(run_.tree_file) + "' (No such file or directory)");
  ASSERT_NE(at, std::string::npos) << out;
  EXPECT_EQ(out.find("Optimal trees written"), std::string::npos);
  EXPECT_NE(out.find(" Total Run-time:\t", at), std::string::npos);
}

// Four taxa that no character tells apart: the three unrooted trees are
// all optimal, and the summary table has a line for each.
TEST_F(AnalysisRun, SummaryTableHasALinePerOptimalTree) {
  if (!write_summary) GTEST_SKIP() << "summary table not built in (MORVAKINE_WRITE_SUMMARY)";
  SetMatrix(4, true);
  std::string out;
  ASSERT_EQ(Run(out), 0);
  std::istringstream table(ReadFile(run_.summary_file));
  std::string line;
  std::getline(table, line);
  // The header has nine columns, the first headed by the input name, hence the 8 tabs expected in
  // each row below.
  EXPECT_EQ(line, std::string(input_) +
                      "\tTotal Debt\tMorph Debt\tStrat Debt\tCI\tRI\tRCI\tStratRI\tSymm");
  int lines = 0;
  while (std::getline(table, line)) {
    ++lines;
    // Rows are numbered from 1, and the three debts are 0 because a character that is the same in
    // all taxa needs no change on any tree.
    EXPECT_EQ(line.rfind(std::to_string(lines) + "\t0\t0\t0\t", 0), 0u) << line;
    EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 8) << line;
  }
  // Four taxa have 1 x 3 = 3 unrooted trees, and the tree file must hold as many as the table has
  // rows.
  EXPECT_EQ(lines, 3);
  EXPECT_NE(ReadFile(run_.tree_file).find("Tree_3 = "), std::string::npos);
}

}  // namespace
