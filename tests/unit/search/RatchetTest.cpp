// The ratchet perturbs the morphological weights during the search and
// must leave the search's results under the real ones: every weight put
// back to the bit, and every tree returned at the best debt that a fresh
// scoring under the real weights gives it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "SwapTestUtil.h"
#include "tests/support/CoutCapture.h"
#include "util/StopRequest.h"

using swaptest::MakeData;
using swaptest::RandomThreeStateData;
using swaptest::ParseTree;
using swaptest::Rescore;
using swaptest::TempWorkDir;

namespace {


TEST(Ratchet, WeightsComeBackExactlyAndTheTreesScoreTheBestDebt) {
  const struct {
    bool dated;
    bool exhaustive;
  } cases[] = {{false, false}, {true, false}, {true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dated);
    auto data = RandomThreeStateData(c.exhaustive ? 8 : 13, 12, c.dated, 11);
    // Fractional weights, and one of zero, so that doubling and putting
    // back is seen to the bit.
    const float weights[] = {0.5f, 1.5f, 0.1f, 0.0f, 3.0f, 0.7f};
    for (int chr = 1; chr <= 12; ++chr) data->SetChrWeight(chr, weights[chr % 6]);
    const int nchrs = *data->GetNChrs();
    const std::vector<float> before(data->GetChrWeight(0), data->GetChrWeight(0) + nchrs + 1);

    TempWorkDir dir;
    HeuristicSearchClass s(data->GetNTaxa());
    s.SetSeed(4);
    s.SetSearchReps(3);
    s.SetAncSearchType(!c.exhaustive);
    s.SetRatchetIterations(4);
    const swaptest::SearchOutcome got = swaptest::RunSearch(s, data.get());
    EXPECT_NE(got.out.find("Ratchet 4 of 4"), std::string::npos);
    EXPECT_EQ(std::memcmp(before.data(), data->GetChrWeight(0), before.size() * sizeof(float)), 0);

    std::istringstream trees(got.trees);
    std::string line;
    int count = 0;
    while (std::getline(trees, line)) {
      auto tree = ParseTree(*data->GetNTaxa(), line);
      EXPECT_EQ(Rescore(tree.get(), data.get()), s.LastBestDebt()) << line;
      ++count;
    }
    EXPECT_GT(count, 0);
  }
}

// Watches what the search prints and requests a stop (as the time limit
// does) at the first "Better strat tree of length X" of the first ratchet
// iteration's swap under the real weights with X below every length the
// replicate had printed before its ratchet began.
class StopBelowTheIsland : public std::streambuf {
 public:
  StopBelowTheIsland() : to_(std::cout.rdbuf(this)) {}
  ~StopBelowTheIsland() override { std::cout.rdbuf(to_); }
  bool fired = false;
  bool below = false;  // the length reached was below the replicate's
  float at = 0;

 protected:
  int_type overflow(int_type c) override {
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    to_->sputc(static_cast<char>(c));
    if (c != '\n' && c != '\t') {
      line_ += static_cast<char>(c);
      return c;
    }
    Look();
    line_.clear();
    return c;
  }

 private:
  void Look() {
    const std::string mark = "of length ";
    const size_t at_mark = line_.rfind(mark);
    const bool length_line = at_mark != std::string::npos;
    const float length =
        length_line ? std::strtof(line_.c_str() + at_mark + mark.size(), nullptr) : 0.0f;
    if (line_.find("Ratchet 1 of") != std::string::npos) ratchet_ = true;
    if (line_.find("swapping under the real weights") != std::string::npos) real_ = true;
    if (line_.find("Ratchet 2 of") != std::string::npos) done_ = true;
    if (!length_line || done_ || fired) return;
    if (!ratchet_) {
      if (!seen_ || length < lowest_) lowest_ = length;
      seen_ = true;
    } else if (real_ && line_.find("Better") != std::string::npos) {
      below = seen_ && length < lowest_;
      fired = true;
      at = length;
      RequestStop(StopReason::kTimeLimit);
    }
  }
  std::streambuf* to_;
  std::string line_;
  bool ratchet_ = false, real_ = false, done_ = false, seen_ = false;
  float lowest_ = 0;
};

// A run stopped while a ratchet iteration swaps under the real weights
// keeps optimal trees: they are written and score the best debt, which is
// no more than the length reached. (A stop there, below the replicate's
// island, once put the island back above the best debt and left no tree at
// all; on grapt080 it took ten minutes to come, so the cases here check the
// rule on every stop they meet and count those below the island.)
TEST(Ratchet, StoppedInARatchetSwapKeepsOptimalTrees) {
  int fired = 0;
  for (unsigned int seed = 1; seed <= 8; ++seed) {
    SCOPED_TRACE(seed);
    auto data = RandomThreeStateData(13, 12, seed % 2 == 0, seed);
    TempWorkDir dir;
    HeuristicSearchClass s(data->GetNTaxa());
    s.SetSeed(seed);
    s.SetSearchReps(1);
    s.SetRatchetIterations(3);
    const int n = *data->GetNTaxa();
    OwnedTreeList optimal(*s.GetMaxTrees(), n);
    int ntrees = 0;
    StopBelowTheIsland* watch = nullptr;
    const std::string out = testsupport::Captured([&] {
      StopBelowTheIsland w;
      watch = &w;
      s.HeuristicSearch(data.get(), optimal, ntrees);
      watch = nullptr;
      if (w.fired) {
        ++fired;
        EXPECT_GT(ntrees, 0);
        EXPECT_LE(s.LastBestDebt(), w.at);
        for (int i = 1; i <= ntrees; ++i)
          EXPECT_EQ(Rescore(optimal[i], data.get()), s.LastBestDebt());
      }
    });
    ClearStopRequest();
    (void)watch;
  }
  EXPECT_GT(fired, 0) << "no run was stopped in a ratchet swap: the test saw nothing";
}

}  // namespace
