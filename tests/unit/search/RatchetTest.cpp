// The ratchet perturbs the morphological weights during the search and
// must leave the search's results under the real ones: every weight put
// back to the bit, and every tree returned at the best debt that a fresh
// scoring under the real weights gives it.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "SwapTestUtil.h"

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

}  // namespace
