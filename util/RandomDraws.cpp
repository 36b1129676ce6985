#include "util/RandomDraws.h"

namespace random_draws {

Stream stream;

bool PlainRandRequested() {
  const char* v = std::getenv("MORVAKINE_PLAIN_RAND");
  return v != nullptr && v[0] != '\0' && !(v[0] == '0' && v[1] == '\0');
}

void SeedSearchDraws(unsigned int seed) {
  stream.copy = false;
  std::srand(seed);
  if (PlainRandRequested()) return;
  stream.generator.Seed(seed);
  bool same = true;
  for (int k = 0; k < kCheckDraws && same; ++k) same = stream.generator.Next() == std::rand();
  std::srand(seed);
  stream.generator.Seed(seed);
  stream.copy = same;
}

void LibraryInStep() {
  if (!stream.copy) return;
  for (unsigned long long k = stream.generator.Taken(); k > 0; --k) (void)std::rand();
  stream.copy = false;
}

}  // namespace random_draws
