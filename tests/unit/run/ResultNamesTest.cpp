// The names of a run's result files and the pictures of an earlier result
// that a new one removes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "nexus/ResultRequests.h"
#include "run/ResultNames.h"
#include "tests/support/ScratchFiles.h"

namespace {

TEST(ResultNames, OnlyTheProgramsOwnPictureNamesAreTreePictures) {
  const struct {
    const char* name;
    long k;
  } cases[] = {
      {"grapt_tree1_MorvaKine.svg", 1},
      {"grapt_tree24_MorvaKine.svg", 24},
      {"grapt_tree2147483647_MorvaKine.svg", 2147483647},
      {"grapt_tree05_MorvaKine.svg", 0},
      {"grapt_tree0_MorvaKine.svg", 0},
      {"grapt_tree_MorvaKine.svg", 0},
      {"grapt_treeX_MorvaKine.svg", 0},
      {"grapt_tree1_MorvaKine.svg.1-0.part", 0},
      {"grapt_tree1_MorvaKine.nex", 0},
      {"grapt_tree7_MorvaKine.pdf", 7},
      {"grapt_tree7_MorvaKine.png", 7},
      {"grapt_tree7_MorvaKine.png.1-0.part", 0},
      {"grapt_tree_MorvaKine.pdf", 0},
      {"grapt_tree7_MorvaKine.jpg", 0},
      {"grapt2_tree1_MorvaKine.svg", 0},
      {"grapt_tree12345678901_MorvaKine.svg", 0},
      {"grapt_consensus_MorvaKine.svg", 0},
      {"other_tree1_MorvaKine.svg", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TreePictureNumber("grapt", c.name), c.k) << c.name;
  EXPECT_EQ(ResultFileName("out/grapt", "tree3", "svg"), "out/grapt_tree3_MorvaKine.svg");
}

TEST(ResultNames, EarlierPicturesAboveTheLastAreRemoved) {
  const std::string dir = testsupport::MakeScratchDir("morvakine-pictures");
  const std::vector<std::string> names = {"s_tree1_MorvaKine.svg",  "s_tree2_MorvaKine.svg",
                                          "s_tree3_MorvaKine.svg",  "s_tree24_MorvaKine.svg",
                                          "s_tree03_MorvaKine.svg", "t_tree9_MorvaKine.svg"};
  for (const std::string& n : names) std::ofstream(dir + "/" + n) << "old\n";
  RemoveEarlierTreePictures(dir + "/s", 2, ResultRequests{});
  std::vector<long> left;
  ForEachTreePicture(dir + "/s", [&left](const std::string&, long k) { left.push_back(k); });
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<long>{1, 2}));
  for (const char* other : {"s_tree03_MorvaKine.svg", "t_tree9_MorvaKine.svg"})
    EXPECT_TRUE(std::ifstream(dir + "/" + other).good()) << other;
  for (const std::string& n : names) std::remove((dir + "/" + n).c_str());
  std::remove(dir.c_str());
}

// A PDF or PNG of a tree goes with the SVG above the last tree, and also
// when this run does not write that format: it would show an earlier result.
TEST(ResultNames, EarlierPdfAndPngAreRemovedUnlessThisRunWritesThem) {
  const std::string dir = testsupport::MakeScratchDir("morvakine-figures");
  const std::vector<std::string> names = {"s_tree1_MorvaKine.svg", "s_tree1_MorvaKine.pdf",
                                          "s_tree1_MorvaKine.png", "s_tree3_MorvaKine.pdf",
                                          "s_tree3_MorvaKine.png", "s_consensus_MorvaKine.png"};
  for (const std::string& n : names) std::ofstream(dir + "/" + n) << "old\n";
  ResultRequests want;
  want.figure_png = true;
  RemoveEarlierTreePictures(dir + "/s", 2, want);
  std::vector<std::string> left;
  for (const std::string& n : names)
    if (std::ifstream(dir + "/" + n).good()) left.push_back(n);
  EXPECT_EQ(left, (std::vector<std::string>{"s_tree1_MorvaKine.svg", "s_tree1_MorvaKine.png",
                                            "s_consensus_MorvaKine.png"}));
  // The names the input guard refuses as input include the formats asked
  // for: FIGURE alone draws the first tree, beside another picture only that.
  const std::vector<std::string> alone = RequestedFileNames("s", want);
  EXPECT_EQ(alone, (std::vector<std::string>{"s_tree1_MorvaKine.svg", "s_tree1_MorvaKine.png"}));
  want.svg_consensus = true;
  EXPECT_EQ(RequestedFileNames("s", want),
            (std::vector<std::string>{"s_consensus_MorvaKine.svg", "s_consensus_MorvaKine.png"}));
  for (const std::string& n : names) std::remove((dir + "/" + n).c_str());
  std::remove(dir.c_str());
}

}  // namespace
