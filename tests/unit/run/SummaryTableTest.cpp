/*
 * Checks the tab-separated table WriteSummaryTable writes for a list of trees, and its report when
 * the file can't be created. The fixture builds a small matrix and three trees, and each test
 * hands these to the writer. The first test reads the file back through Lines and Split; the
 * second looks only at the return value and the captured console text. Nothing runs past SetUp
 * when write_summary is off.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "nexus/TreeDescription.h"
#include "run/SummaryTable.h"
#include "tests/support/ScratchFiles.h"
#include "tests/support/TreeText.h"
#include "tests/unit/run/RunTestUtil.h"

using runtest::FixedTips;
using runtest::MakeData;
using testsupport::CoutCapture;

namespace {

// An empty field after the last separator is dropped, since getline finds nothing left to read:
// "a\tb\t" gives two fields, not three.
std::vector<std::string> Split(const std::string& line, char sep) {
  std::vector<std::string> fields;
  std::stringstream s(line);
  std::string f;
  while (std::getline(s, f, sep)) fields.push_back(f);
  return fields;
}

// Four taxa, two weighted morphological characters and a stratigraphic
// character in which taxon t is found in interval t-1 only.
class SummaryTable : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!write_summary) GTEST_SKIP() << "summary table not built in (MORVAKINE_WRITE_SUMMARY)";
    data_ = MakeData({"A", "B", "C", "D"});
    CoutCapture quiet;
    data_->SetNChrs(3);
    data_->AllocateMatrix();
    data_->AllocateChrType();
    data_->AllocateChrWeights();
    data_->AllocateIncludedChrs();
    // Taxa count from 1, so entry 0 is only a filler. Cells are state bit masks, 1 and 2 being two
    // different single states. This character groups A with B and the next groups A with C, so no
    // tree fits both without extra steps.
    const unsigned long long morph1[] = {0, 1, 1, 2, 2};
    const unsigned long long morph2[] = {0, 1, 2, 1, 2};
    for (int t = 1; t <= 4; ++t) {
      data_->SetMatrix(t, 1, morph1[t]);
      data_->SetMatrix(t, 2, morph2[t]);
      // One bit per interval: taxon 3 gets 1 << 2 = 4, which is interval 2.
      data_->SetMatrix(t, 3, 1ULL << (t - 1));
    }
    for (int c = 1; c <= 3; ++c) data_->IncludeChr(c);
    data_->SetChrType(1, 0);
    data_->SetChrType(2, 1);
    data_->SetChrType(3, 4);
    data_->SetChrWeight(1, 2.5f);
    data_->SetChrWeight(2, 1.0f);
    data_->SetChrWeight(3, 1.0f);
    data_->MakeNStates();
    data_->MakeStrat();
    ASSERT_TRUE(data_->has_strat);

    trees_ = testsupport::ReadTreeList({"(((1,2),3),4)", "((1,2),(3,4))", "((1,(2,3)))4"}, 4);
    file_ = std::make_unique<testsupport::TempFile>("morvakine_sum");
    path_ = file_->path();
  }
  std::vector<std::string> Lines() {
    // A file that can't be opened gives an empty list, which the caller's line count then catches.
    std::ifstream in(path_);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
  }

  std::unique_ptr<DATA> data_;
  OwnedTreeList trees_;
  std::unique_ptr<testsupport::TempFile> file_;
  std::string path_;
};

TEST_F(SummaryTable, HeaderAndOneNumberedLineOfEightValuesPerTree) {
  ASSERT_TRUE(WriteSummaryTable(trees_, 3, "dir/sample.nex", path_.c_str(), data_.get()));
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0],
            "dir/sample.nex\tTotal Debt\tMorph Debt\tStrat Debt\tCI\tRI\tRCI\tStratRI\tSymm");
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(lines[i]);
    const std::vector<std::string> f = Split(lines[i], '\t');
    ASSERT_EQ(f.size(), 9u);
    EXPECT_EQ(f[0], std::to_string(i));
    for (int v = 1; v <= 8; ++v) {
      std::size_t used = 0;
      // stof stops at the first character it can't use, so "1.5x" would convert with used = 3
      // against a size of 4.
      std::stof(f[v], &used);
      EXPECT_EQ(used, f[v].size()) << f[v];
    }
  }
  // Trees without an ancestor: total debt is morph debt plus strat debt.
  for (int i = 1; i <= 2; ++i) {
    const std::vector<std::string> f = Split(lines[i], '\t');
    // The values come back from printed text, hence the tolerance.
    EXPECT_NEAR(std::stof(f[1]), std::stof(f[2]) + std::stof(f[3]), 1e-4) << lines[i];
  }
  // The table scores the ancestor-free version of each tree, and the tree
  // stays that way.
  EXPECT_TRUE(FixedTips(trees_[3], 4).empty());
  // The stratigraphic character is included again afterwards.
  EXPECT_TRUE(data_->GetInc(3));
}

TEST_F(SummaryTable, UncreatableFileIsReported) {
  // Must exist before the call, or the message would go to the console uncaptured.
  CoutCapture out;
  EXPECT_FALSE(
      WriteSummaryTable(trees_, 3, "x.nex", "/nonexistent_dir/x_sum_MorvaKine.txt", data_.get()));
  EXPECT_NE(out.Text().find("***"), std::string::npos);
  EXPECT_NE(out.Text().find("'/nonexistent_dir/x_sum_MorvaKine.txt'"), std::string::npos);
}

}  // namespace
