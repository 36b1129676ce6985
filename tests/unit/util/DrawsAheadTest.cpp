// Blocks of draws made ahead on a second thread against the generator alone
// and against rand(): the same values in the same order, through reseeding,
// stopping and restarting, and a library brought in step.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "tests/support/EnvSwitch.h"
#include "util/AdditiveGenerator.h"
#include "util/DrawsAhead.h"
#include "util/RandomDraws.h"

namespace {

using testsupport::EnvSwitch;

struct DrawThreads {
  explicit DrawThreads(int n) { random_draws::SetDrawThreads(n); }
  ~DrawThreads() {
    random_draws::StopDrawsAhead();
    random_draws::SetDrawThreads(1);
  }
};

// Draws the same random mix of outputs and picks (taxon counts changing
// within and between blocks) from both, and requires equal values.
void DrawAlike(AdditiveGenerator& ahead, AdditiveGenerator& alone, std::mt19937& rng, int rounds) {
  const int counts[] = {1, 3, 20, 40, 64, 65535};
  for (int k = 0; k < rounds; ++k) {
    const int run = 1 + static_cast<int>(rng() % 3000);
    if (rng() % 3 == 0) {
      for (int i = 0; i < run; ++i) ASSERT_EQ(ahead.Next(), alone.Next()) << "round " << k;
    } else {
      // Mostly one count for long, as the search draws.
      const int n = rng() % 4 == 0 ? counts[rng() % 6] : 40;
      for (int i = 0; i < run; ++i)
        ASSERT_EQ(ahead.NextPick(n), alone.NextPick(n)) << "round " << k;
    }
  }
  ASSERT_EQ(ahead.Taken(), alone.Taken());
}

}  // namespace

// Rings of several sizes (2 slots: the maker waits at almost every block),
// seeds of each kind, a start mid-block, stops and restarts on the way.
TEST(DrawsAhead, SameOutputsAndPicksAsTheGeneratorAlone) {
  const unsigned int seeds[] = {1u, 0u, 12345u, 2147483648u, 4294967295u};
  for (int slots : {2, 3, 32}) {
    for (unsigned int seed : seeds) {
      std::mt19937 rng(seed ^ static_cast<unsigned int>(slots));
      AdditiveGenerator ahead_gen(seed), alone(seed);
      // Start mid-block, after some picks were made.
      for (int i = 0; i < 500; ++i) ASSERT_EQ(ahead_gen.NextPick(40), alone.NextPick(40));
      DrawsAhead maker(slots);
      ASSERT_TRUE(maker.Start(ahead_gen));
      DrawAlike(ahead_gen, alone, rng, 200);
      maker.Stop();
      EXPECT_FALSE(maker.Running());
      // Alone again, from where it stood.
      DrawAlike(ahead_gen, alone, rng, 20);
      ASSERT_TRUE(maker.Start(ahead_gen));
      DrawAlike(ahead_gen, alone, rng, 100);
      // Reseeding stops the maker and starts the stream again.
      ahead_gen.Seed(seed + 1);
      EXPECT_FALSE(maker.Running());
      alone.Seed(seed + 1);
      DrawAlike(ahead_gen, alone, rng, 10);
    }
  }
  // A maker destroyed while it runs (and its ring is full) stops cleanly.
  AdditiveGenerator g(9u), plain(9u);
  {
    DrawsAhead maker(4);
    ASSERT_TRUE(maker.Start(g));
    for (int i = 0; i < 10000; ++i) ASSERT_EQ(g.Next(), plain.Next());
  }
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(g.Next(), plain.Next());
}

// Sequences passed over by jumps land where walking them does: a random mix
// of skipped sequences (mostly of one taxon count, in long runs, as the
// search skips them), picks and outputs drawn one by one (which move the
// place off the walk's chain), other counts (one beyond what the walk
// takes), stops and restarts, against the generator alone. Short pauses
// let the walk get ahead, so that jumps happen; a small ring and few marks
// make the walk lose its chain and the taker wait.
TEST(DrawsAhead, JumpsLandWhereWalkingTheSequenceEnds) {
  const int counts[] = {1, 2, 39, 63, 64, 100, 5000};
  struct Sizes {
    int slots, marks;
  };
  for (Sizes sizes : {Sizes{32, 4}, Sizes{64, 64}, Sizes{4096, 8192}}) {
    for (unsigned int seed : {1u, 99u, 2147483648u}) {
      std::mt19937 rng(seed + static_cast<unsigned int>(sizes.slots));
      AdditiveGenerator ahead_gen(seed), alone(seed);
      DrawsAhead maker(sizes.slots, sizes.marks);
      ASSERT_TRUE(maker.Start(ahead_gen));
      unsigned long long jumps = 0;
      for (int k = 0; k < 2000; ++k) {
        const unsigned int r = rng() % 100;
        if (r < 85) {
          const int n = rng() % 10 == 0 ? counts[rng() % 7] : 40;
          const int run = 1 + static_cast<int>(rng() % 60);
          for (int i = 0; i < run; ++i) {
            if (!ahead_gen.JumpSequence(n)) ahead_gen.SkipSequence(n);
            alone.SkipSequence(n);
            ASSERT_EQ(ahead_gen.Taken(), alone.Taken()) << "round " << k << ", " << n << " taxa";
          }
        } else if (r < 92) {
          const int n = rng() % 2 == 0 ? 40 : counts[rng() % 7];
          for (int i = static_cast<int>(rng() % 300); i > 0; --i)
            ASSERT_EQ(ahead_gen.NextPick(n), alone.NextPick(n)) << "round " << k;
        } else if (r < 97) {
          for (int i = static_cast<int>(rng() % 5); i > 0; --i)
            ASSERT_EQ(ahead_gen.Next(), alone.Next()) << "round " << k;
        } else if (r < 99) {
          std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } else {
          jumps += maker.Jumps();
          maker.Stop();
          ASSERT_EQ(ahead_gen.Taken(), alone.Taken());
          ASSERT_TRUE(maker.Start(ahead_gen));
          // Mid-block: the first chain starts in the block the generator
          // stood in at Start, which the ring does not hold; the walk must
          // not go by the picks of any other block.
          ASSERT_FALSE(ahead_gen.JumpSequence(40));
          std::this_thread::sleep_for(std::chrono::milliseconds(3));
          if (!ahead_gen.JumpSequence(40)) ahead_gen.SkipSequence(40);
          alone.SkipSequence(40);
          ASSERT_EQ(ahead_gen.Taken(), alone.Taken()) << "the first sequence after a restart";
        }
      }
      jumps += maker.Jumps();
      maker.Stop();
      // Alone again, from where it stood.
      for (int i = 0; i < 3000; ++i) ASSERT_EQ(ahead_gen.Next(), alone.Next());
      EXPECT_GT(jumps, 0u) << "no sequence was passed over by a jump";
    }
  }
}

// The search's stream with two or more threads: rand()'s values after each
// seeding (also a reseeding in the middle of a block), the second thread
// running only while the copy is used, and LibraryInStep leaving the
// library where the stream is. MORVAKINE_NO_THREADS=1 keeps one thread.
TEST(DrawsAhead, SearchStreamFollowsRandWithThreads) {
  for (bool refused : {false, true}) {
    EnvSwitch no_threads("MORVAKINE_NO_THREADS", refused);
    for (int threads : {2, 8}) {
      DrawThreads use(threads);
      for (unsigned int seed : {1u, 99u, 2147483648u}) {
        for (int count : {0, 1, 1023, 1024, 70000, 300000}) {
          // A first seeding drawn part way, then the seeding that counts.
          random_draws::SeedSearchDraws(seed + 1);
          for (int k = 0; k < count / 2 + 5; ++k) (void)random_draws::SearchDraw();
          std::srand(seed);
          std::vector<int> expected(count + 3);
          for (int& v : expected) v = std::rand();
          random_draws::SeedSearchDraws(seed);
          ASSERT_TRUE(random_draws::UsingCopy());
          EXPECT_EQ(random_draws::DrawsMadeAhead(), !refused);
          for (int k = 0; k < count; ++k) ASSERT_EQ(random_draws::SearchDraw(), expected[k]) << k;
          random_draws::LibraryInStep();
          EXPECT_FALSE(random_draws::UsingCopy());
          EXPECT_FALSE(random_draws::DrawsMadeAhead());
          EXPECT_EQ(std::rand(), expected[count]) << "seed " << seed << " count " << count;
          EXPECT_EQ(random_draws::SearchDraw(), expected[count + 1]);
          EXPECT_EQ(std::rand(), expected[count + 2]);
        }
      }
      // Stopping the second thread (the search's end) keeps the stream.
      std::srand(5u);
      std::vector<int> expected(200000);
      for (int& v : expected) v = std::rand();
      random_draws::SeedSearchDraws(5u);
      for (int k = 0; k < 100000; ++k) ASSERT_EQ(random_draws::SearchDraw(), expected[k]);
      random_draws::StopDrawsAhead();
      EXPECT_FALSE(random_draws::DrawsMadeAhead());
      EXPECT_TRUE(random_draws::UsingCopy());
      for (int k = 100000; k < 200000; ++k) ASSERT_EQ(random_draws::SearchDraw(), expected[k]);
    }
  }
  // One thread never starts a second one.
  random_draws::SetDrawThreads(1);
  random_draws::SeedSearchDraws(3u);
  EXPECT_FALSE(random_draws::DrawsMadeAhead());
}
