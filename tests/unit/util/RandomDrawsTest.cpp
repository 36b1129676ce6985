// The copy of the C library's generator against rand() itself, and the
// search's stream of draws that switches between them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "tests/support/EnvSwitch.h"
#include "util/AdditiveGenerator.h"
#include "util/RandomDraws.h"
#include "util/SequenceWalk.h"

namespace {

// Seeds of every kind: 0 (taken as 1), small, clock-like, and words that
// are negative as signed ones.
const unsigned int kSeeds[] = {0u,          1u,          2u,          7u,          12345u,
                               1766562443u, 2147483647u, 2147483648u, 3000000001u, 4294967295u};

// The plain generator (rand()) while alive, or the copy.
struct PlainRand : testsupport::EnvSwitch {
  explicit PlainRand(bool on) : EnvSwitch("MORVAKINE_PLAIN_RAND", on) {}
};

}  // namespace

// The copy gives rand()'s outputs one for one, far past the seeding check,
// and counts what it gave.
TEST(AdditiveGenerator, EqualsRandOverManySeedsAndLongRuns) {
  for (unsigned int seed : kSeeds) {
    AdditiveGenerator copy(seed);
    std::srand(seed);
    const long draws = seed == 1u ? 20000000L : 300000L;
    long first_difference = -1;
    for (long k = 0; k < draws && first_difference < 0; ++k)
      if (copy.Next() != std::rand()) first_difference = k;
    EXPECT_EQ(first_difference, -1) << "seed " << seed;
    EXPECT_EQ(copy.Taken(), static_cast<unsigned long long>(draws)) << "seed " << seed;
  }
  // Seeds a few apart give unrelated streams (the copy is not stuck).
  AdditiveGenerator a(3u), b(4u);
  int equal = 0;
  for (int k = 0; k < 1000; ++k) equal += a.Next() == b.Next();
  EXPECT_LT(equal, 3);
}

// The tabled picks are the picks of the outputs Next would give, also when
// the taxon count changes within a block and raw outputs come between.
TEST(AdditiveGenerator, TabledPicksArePicksOfTheOutputs) {
  AdditiveGenerator tabled(17u), plain(17u);
  std::mt19937 rng(4);
  const int counts[] = {1, 2, 3, 20, 40, 63, 64, 65535};
  for (int k = 0; k < 20000; ++k) {
    const int n = counts[rng() % 8];
    const int run = 1 + static_cast<int>(rng() % 700);
    for (int i = 0; i < run; ++i) ASSERT_EQ(tabled.NextPick(n), DrawPick(plain.Next(), n)) << k;
    if (rng() % 4 == 0) {
      ASSERT_EQ(tabled.Next(), plain.Next());
    }
  }
  EXPECT_EQ(tabled.Taken(), plain.Taken());
  // Refused draws (products of 0 or 1, and ones that round up to n + 1),
  // the highest pick just below, and an exact half.
  EXPECT_EQ(DrawPick(0, 5), 0);
  EXPECT_EQ(DrawPick(1073741824, 2), 0);
  EXPECT_EQ(DrawPick(2147483647, 40), 0);
  EXPECT_EQ(DrawPick(2147483647 - 200, 40), 40);
  EXPECT_EQ(DrawPick(1073741824, 4), 3);
}

// After seeding, the stream gives what srand(seed) and rand() give, from
// the copy or (MORVAKINE_PLAIN_RAND=1) from rand() itself; LibraryInStep
// then leaves the library where the stream is, whatever the draw count.
TEST(RandomDraws, StreamFollowsRandAndLibraryCatchesUp) {
  for (bool plain : {false, true}) {
    PlainRand env(plain);
    for (unsigned int seed : {1u, 99u, 2147483648u}) {
      for (int count : {0, 1, 1023, 1024, 1025, 5000}) {
        std::srand(seed);
        std::vector<int> expected(count + 3);
        for (int& v : expected) v = std::rand();
        random_draws::SeedSearchDraws(seed);
        EXPECT_EQ(random_draws::UsingCopy(), !plain);
        for (int k = 0; k < count; ++k) ASSERT_EQ(random_draws::SearchDraw(), expected[k]) << k;
        random_draws::LibraryInStep();
        EXPECT_FALSE(random_draws::UsingCopy());
        // Library and stream are one again.
        EXPECT_EQ(std::rand(), expected[count]) << "seed " << seed << " count " << count;
        EXPECT_EQ(random_draws::SearchDraw(), expected[count + 1]);
        EXPECT_EQ(std::rand(), expected[count + 2]);
      }
    }
  }
  // The seeding leaves the library itself just seeded.
  random_draws::SeedSearchDraws(5u);
  const int first = std::rand();
  std::srand(5u);
  EXPECT_EQ(first, std::rand());
}

namespace {

// Where an addition sequence of n taxa starting at picks[from] ends, the
// plain way: one mark per taxon, the end after the pick that marks the
// last one; -1 when the picks run out first.
int PlainSequenceEnd(const std::vector<unsigned short>& picks, int from, int n) {
  std::vector<bool> taken(n + 1, false);
  taken[0] = true;
  int placed = 0;
  for (int j = from; j < static_cast<int>(picks.size()); ++j) {
    if (!taken[picks[j]]) {
      taken[picks[j]] = true;
      if (++placed == n) return j + 1;
    }
  }
  return -1;
}

}  // namespace

// The walk that tests eight picks at once (and the one for 64 taxa and
// more) ends every sequence where the plain walk does, also when the picks
// come in pieces that split the groups of eight.
TEST(SequenceWalk, EndsWhereThePlainWalkEnds) {
  std::mt19937 rng(2026);
  for (int n : {1, 2, 3, 7, 8, 9, 40, 62, 63, 64, 65, 100, 300}) {
    AdditiveGenerator g(static_cast<unsigned int>(n));
    std::vector<unsigned short> picks(200000);
    for (auto& p : picks) p = static_cast<unsigned short>(g.NextPick(n));
    int at = 0;
    for (int k = 0; k < 100; ++k) {
      const int end = PlainSequenceEnd(picks, at, n);
      ASSERT_GT(end, 0);
      SequenceWalk walk(n);
      int j = at;
      while (!walk.Done()) {
        const int piece = 1 + static_cast<int>(rng() % 20);
        j = walk.TakeAll(picks.data(), j, std::min(j + piece, end + 30));
      }
      ASSERT_EQ(j, end) << n << " taxa, sequence " << k;
      at = end + static_cast<int>(rng() % 3);  // also starts off a chain
    }
  }
}

// Skipping through the generator's own picks leaves it where taking the
// sequence's picks one by one does.
TEST(AdditiveGenerator, SkipSequenceTakesTheSequencesDraws) {
  for (int n : {1, 5, 40, 63, 64, 200, 5000}) {
    AdditiveGenerator skipping(7u), drawing(7u);
    for (int k = 0; k < 300; ++k) {
      skipping.SkipSequence(n);
      std::vector<bool> taken(n + 1, false);
      taken[0] = true;
      for (int placed = 0; placed < n;) {
        const int a = drawing.NextPick(n);
        if (!taken[a]) taken[a] = true, ++placed;
      }
      ASSERT_EQ(skipping.Taken(), drawing.Taken()) << n << " taxa, sequence " << k;
    }
    ASSERT_EQ(skipping.Next(), drawing.Next());
  }
}
