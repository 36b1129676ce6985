// The pseudo-replicate matrices of a support analysis: which characters are
// drawn, how often, and what their counts do to the weights.

#include <gtest/gtest.h>

#include <vector>

#include "data/CharacterResampling.h"
#include "data/ChrType.h"
#include "data/DATA.h"
#include "tests/unit/data/DataTestUtil.h"

namespace {

// Three taxa, eight characters: 1-5 unordered and 6 ordered (6 of weight
// 2), 7 the stratigraphic character, 8 excluded.
struct EightCharacters {
  DATA d;
  EightCharacters() {
    const datatest::ReadResult r =
        datatest::ReadRows(d, 3, 8, "a 00000000\nb 11111101\nc 01101112\n");
    EXPECT_FALSE(r.aborted) << r.out;
    for (int c = 1; c <= 8; ++c) {
      d.SetChrType(c, c == 6 ? 1 : 0);
      d.SetChrWeight(c, c == 6 ? 2.0f : 1.0f);
      d.IncludeChr(c);
    }
    d.SetChrType(7, kStratType);
    d.SetStratChr(7);
    d.ExcludeChr(8);
  }
};

TEST(CharacterResampling, OnlyIncludedMorphologicalCharactersAreDrawn) {
  EightCharacters m;
  EXPECT_EQ(ResampledCharacters(m.d), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  int removed = 0, jackknifed = 0;
  for (std::uint64_t seed = 1; seed <= 400; ++seed) {
    for (const Resampling kind : {Resampling::kBootstrap, Resampling::kJackknife}) {
      ResamplingDraws draws(seed);
      const std::vector<int> counts = DrawCharacterCounts(m.d, kind, draws);
      ASSERT_EQ(counts.size(), 9u);
      // The stratigraphic and the excluded character stay as they are.
      EXPECT_EQ(counts[7], 1);
      EXPECT_EQ(counts[8], 1);
      int sum = 0;
      for (int c = 1; c <= 6; ++c) {
        EXPECT_GE(counts[c], 0);
        sum += counts[c];
        if (kind == Resampling::kJackknife) {
          EXPECT_LE(counts[c], 1);
          removed += counts[c] == 0 ? 1 : 0;
          ++jackknifed;
        }
      }
      if (kind == Resampling::kBootstrap) {
        EXPECT_EQ(sum, 6) << seed;
      }
    }
  }
  // 2400 characters, each left out with probability 1/e: the share lies
  // within four standard deviations (about 0.04) of it.
  EXPECT_NEAR(static_cast<double>(removed) / jackknifed, kJackknifeRemoval, 0.04);
}

TEST(CharacterResampling, CountsMultiplyTheWeightsAndAreUndone) {
  EightCharacters m;
  const CharacterWeights base = SaveCharacterWeights(m.d);
  const std::vector<int> counts = {1, 0, 3, 1, 2, 0, 2, 5, 4};
  ApplyCharacterCounts(m.d, counts, base);
  const float want[] = {0, 0, 3, 1, 2, 0, 4, 1, 1};
  const bool included[] = {false, false, true, true, true, false, true, true, false};
  for (int c = 1; c <= 8; ++c) {
    EXPECT_EQ(m.d.GetInc(c), included[c]) << c;
    if (included[c]) {
      EXPECT_EQ(*m.d.GetChrWeight(c), want[c]) << c;
    }
  }
  RestoreCharacterWeights(m.d, base);
  for (int c = 1; c <= 8; ++c) {
    EXPECT_EQ(*m.d.GetChrWeight(c), base.weight[c]) << c;
    EXPECT_EQ(m.d.GetInc(c), base.included[c]) << c;
  }
}

}  // namespace
