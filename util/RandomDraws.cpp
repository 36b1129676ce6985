#include "util/RandomDraws.h"

#include "util/DeveloperSwitch.h"
#include "util/DrawsAhead.h"

namespace random_draws {

Stream stream;

namespace {

// Defined after the stream: destroyed before it, so that the program's end
// stops the maker's thread while the generator it fills still exists.
DrawsAhead ahead;
int draw_threads = 1;

}  // namespace

bool PlainRandRequested() { return DeveloperSwitchOn("MORVAKINE_PLAIN_RAND"); }

bool DrawThreadsRefused() { return DeveloperSwitchOn("MORVAKINE_NO_THREADS"); }

void SetDrawThreads(int n) { draw_threads = n < 1 ? 1 : n; }

int DrawThreads() { return draw_threads; }

bool DrawsMadeAhead() { return ahead.Running(); }

void StopDrawsAhead() { ahead.Stop(); }

void SeedSearchDraws(unsigned int seed) {
  ahead.Stop();
  stream.copy = false;
  stream.plain_taken = 0;
  std::srand(seed);
  if (PlainRandRequested()) return;
  stream.generator.Seed(seed);
  bool same = true;
  for (int k = 0; k < kCheckDraws && same; ++k) same = stream.generator.Next() == std::rand();
  std::srand(seed);
  stream.generator.Seed(seed);
  stream.copy = same;
  if (same && draw_threads >= 2 && !DrawThreadsRefused()) ahead.Start(stream.generator);
}

void LibraryInStep() {
  if (!stream.copy) return;
  ahead.Stop();
  stream.plain_taken = stream.generator.Taken();
  for (unsigned long long k = stream.plain_taken; k > 0; --k) (void)std::rand();
  stream.copy = false;
}

void SkipDraws(unsigned long long k) {
  if (!stream.copy) {
    for (; stream.plain_taken < k; ++stream.plain_taken) (void)std::rand();
    return;
  }
  if (stream.generator.Taken() >= k) return;
  // The thread ahead starts again from the new place.
  const bool ahead_ran = ahead.Running();
  ahead.Stop();
  stream.generator.SkipTo(k);
  if (ahead_ran) ahead.Start(stream.generator);
}

}  // namespace random_draws
