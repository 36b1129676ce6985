// Addition sequences from the search's stream of draws: the copy of the C
// library's generator against rand() itself, sequences skipped against
// sequences built, and whole searches either way.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "SwapTestUtil.h"
#include "search/AdditionSequence.h"
#include "tests/support/EnvSwitch.h"
#include "tree/TreeStore.h"
#include "util/RandomDraws.h"

using swaptest::MakeData;

namespace {

// A fixed script of sequence draws and skips over taxon counts below,
// at and above the one-word marks of the skip.
struct Step {
  int n;
  int skip;  // 0: build one sequence; k: skip k sequences
};
std::vector<Step> Script(unsigned int seed) {
  std::mt19937 rng(seed);
  const int sizes[] = {1, 2, 3, 7, 20, 40, 63, 64, 65, 130, 600};
  std::vector<Step> steps;
  for (int k = 0; k < 300; ++k)
    steps.push_back({sizes[rng() % 11], rng() % 3 == 0 ? 0 : 1 + static_cast<int>(rng() % 4)});
  return steps;
}

// The sequences steps [from, to) of the script build (all of it by
// default), then the next draw, on a stream seeded already. Plain runs build
// the skipped sequences too, into scratch storage.
std::vector<int> RunSteps(unsigned int seed, bool plain, size_t from, size_t to) {
  std::vector<int> out;
  std::vector<int> seq(601, 0);
  const std::vector<Step> steps = Script(seed);
  for (size_t k = from; k < to && k < steps.size(); ++k) {
    const Step& s = steps[k];
    int n = s.n;
    if (s.skip == 0 || plain) {
      for (int k = 0; k < (s.skip == 0 ? 1 : s.skip); ++k) {
        PutRandomAdditionSequence(seq.data(), &n);
        if (s.skip == 0) out.insert(out.end(), seq.begin() + 1, seq.begin() + 1 + n);
      }
    } else {
      SkipRandomAdditionSequences(&n, s.skip);
    }
  }
  out.push_back(random_draws::SearchDraw());
  return out;
}

std::vector<int> RunScript(unsigned int seed, bool plain) {
  const testsupport::EnvSwitch plain_rand("MORVAKINE_PLAIN_RAND", plain);
  random_draws::SeedSearchDraws(seed);
  return RunSteps(seed, plain, 0, ~size_t{0});
}

}  // namespace

// A resumed run puts the stream back by its count of draws alone: srand(seed)
// and as many draws skipped leave it where the run stood, with rand() itself,
// with the copy and with the draws made ahead on a second thread, and the
// count is the same in all three.
TEST(AdditionDraws, CountOfDrawsPutsTheStreamBack) {
  struct Mode {
    bool plain;
    int threads;
  };
  const Mode modes[] = {{true, 1}, {false, 1}, {false, 2}};
  for (unsigned int seed : {3u, 1766562443u}) {
    for (size_t split : {size_t{0}, size_t{1}, size_t{150}}) {
      unsigned long long counted = 0;
      for (const Mode& m : modes) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " split " + std::to_string(split) +
                     (m.plain ? " rand()" : " copy") + " threads " + std::to_string(m.threads));
        const testsupport::EnvSwitch plain_rand("MORVAKINE_PLAIN_RAND", m.plain);
        random_draws::SetDrawThreads(m.threads);
        random_draws::SeedSearchDraws(seed);
        RunSteps(seed, m.plain, 0, split);
        const unsigned long long taken = random_draws::DrawsTaken();
        if (&m == &modes[0]) counted = taken;
        EXPECT_EQ(taken, counted);
        const std::vector<int> went_on = RunSteps(seed, m.plain, split, ~size_t{0});
        random_draws::SeedSearchDraws(seed);
        random_draws::SkipDraws(taken);
        EXPECT_EQ(random_draws::DrawsTaken(), taken);
        EXPECT_EQ(RunSteps(seed, m.plain, split, ~size_t{0}), went_on);
        random_draws::StopDrawsAhead();
      }
    }
  }
  random_draws::SetDrawThreads(1);
}

TEST(AdditionDraws, CopyAndSkipsGiveRandsSequences) {
  for (unsigned int seed : {1u, 2u, 77u, 1766562443u, 4000000000u}) {
    const std::vector<int> plain = RunScript(seed, true);
    EXPECT_EQ(RunScript(seed, false), plain) << "seed " << seed;
  }
  // The copy is in use on this library (otherwise the test shows nothing).
  random_draws::SeedSearchDraws(1u);
  EXPECT_TRUE(random_draws::UsingCopy());
}

// Whole searches with dated taxa from a fixed seed: the copy and rand()
// itself give the same transcript, trees and temporary tree file.
TEST(AdditionDraws, SearchWithCopyEqualsSearchWithRand) {
  struct Case {
    int n;
    bool exhaustive;
    int anc_reps;
    int reps;
  };
  const Case cases[] = {{9, false, 1, 3}, {8, false, 3, 2}, {7, true, 1, 2}, {12, false, 1, 1}};
  std::mt19937 rng(3);
  for (const Case& c : cases) {
    std::vector<std::string> rows;
    std::vector<std::pair<int, int>> ranges;
    for (int t = 0; t < c.n; ++t) {
      std::string row;
      for (int k = 0; k < 10; ++k) row += static_cast<char>('0' + rng() % 3);
      rows.push_back(row);
      const int fa = static_cast<int>(rng() % 6);
      ranges.push_back({fa, fa + static_cast<int>(rng() % 3)});
    }
    auto data = MakeData(rows, {}, ranges);
    SCOPED_TRACE(c.n);
    const swaptest::SwitchedSearch r = swaptest::SearchWithSwitch(
        data.get(), {21, c.reps, c.exhaustive, c.anc_reps}, "MORVAKINE_PLAIN_RAND");
    swaptest::ExpectSameSearch(r.got[0], r.got[1]);
  }
}

// Without SEED the clock seeds the search: the seed is printed and kept, and
// a search given that seed repeats the run.
TEST(AdditionDraws, SeedFromTheClockIsPrintedAndRepeatsTheSearch) {
  auto data = MakeData({"0011", "0101", "1100", "1111", "0000"}, {},
                       {{0, 1}, {1, 2}, {2, 2}, {3, 4}, {0, 0}});
  swaptest::TempWorkDir dir;
  HeuristicSearchClass clock(data->GetNTaxa());
  clock.SetSearchReps(3);
  const swaptest::SearchOutcome first = swaptest::RunSearch(clock, data.get());
  unsigned int seed = 0;
  ASSERT_TRUE(clock.SeedFromClock(seed));
  const std::string s = std::to_string(seed);
  EXPECT_NE(first.out.find("\tSEED was not given: the seed drawn from the clock is " + s +
                           " (SEED=" + s + "; or --seed " + s + " repeats this search)\n"),
            std::string::npos)
      << first.out;
  HeuristicSearchClass seeded(data->GetNTaxa());
  seeded.SetSearchReps(3);
  seeded.SetSeed(seed);
  const swaptest::SearchOutcome again = swaptest::RunSearch(seeded, data.get());
  EXPECT_FALSE(seeded.SeedFromClock(seed));
  EXPECT_EQ(again.out.find("SEED was not given"), std::string::npos);
  EXPECT_EQ(again.trees, first.trees);
  EXPECT_EQ(again.temp, first.temp);
}
