/*
 * Draws bootstrap or jackknife counts for the included morphological characters and applies them
 * to DATA as weights and inclusion flags. The weights are saved before the first replicate; each
 * replicate then draws its counts and applies them over that saved base, and a final restore puts
 * the data back. Counts must be drawn while the base inclusion is in force, because the list of
 * resampled characters is read from the current flags.
 */
#include "data/CharacterResampling.h"

#include "data/CharacterClasses.h"
#include "data/DATA.h"

std::uint64_t ResamplingDraws::Next() {
  std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

int ResamplingDraws::Below(int n) {
  if (n <= 1) return 0;
  // With n = 10 the limit ends in 610 and the top six 64-bit values are redrawn. For n <= 1 no
  // draw is used up.
  const std::uint64_t range = static_cast<std::uint64_t>(n);
  // The largest multiple of n that the 64 bits hold: draws at or above it
  // would favour the small values.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % range;
  std::uint64_t x = Next();
  while (x >= limit) x = Next();
  return static_cast<int>(x % range);
}

// The top 53 bits times 2^-53 give at most 1 - 2^-53, so 1.0 is never reached.
double ResamplingDraws::Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

std::vector<int> ResampledCharacters(const DATA& data) {
  std::vector<int> chars;
  const int nchrs = *data.GetNChrs();
  const CharacterClasses& classes = data.Classes();
  for (int c = 1; c <= nchrs; ++c) {
    const ChrClass cls = classes.Class(c);
    if (!data.GetInc(c) || c == data.GetStratChr() || cls == ChrClass::kStratigraphic ||
        cls == ChrClass::kOtherStratigraphic) {
      continue;
    }
    chars.push_back(c);
  }
  return chars;
}

std::vector<int> DrawCharacterCounts(const DATA& data, Resampling kind, ResamplingDraws& draws) {
  std::vector<int> counts(static_cast<std::size_t>(*data.GetNChrs()) + 1, 1);
  const std::vector<int> chars = ResampledCharacters(data);
  const int m = static_cast<int>(chars.size());
  if (kind == Resampling::kBootstrap) {
    for (int c : chars) counts[static_cast<std::size_t>(c)] = 0;
    // The counts of the resampled characters sum to m: with m = 3, picks 0, 2, 2 give 1, 0, 2.
    for (int i = 0; i < m; ++i) ++counts[static_cast<std::size_t>(chars[draws.Below(m)])];
  } else {
    for (int c : chars)
      counts[static_cast<std::size_t>(c)] = draws.Unit() < kJackknifeRemoval ? 0 : 1;
  }
  return counts;
}

CharacterWeights SaveCharacterWeights(const DATA& data) {
  CharacterWeights saved;
  const int nchrs = *data.GetNChrs();
  saved.weight.assign(static_cast<std::size_t>(nchrs) + 1, 0.0f);
  saved.included.assign(static_cast<std::size_t>(nchrs) + 1, false);
  for (int c = 1; c <= nchrs; ++c) {
    saved.weight[static_cast<std::size_t>(c)] = *data.GetChrWeight(c);
    saved.included[static_cast<std::size_t>(c)] = data.GetInc(c);
  }
  return saved;
}

void RestoreCharacterWeights(DATA& data, const CharacterWeights& saved) {
  const int nchrs = *data.GetNChrs();
  for (int c = 1; c <= nchrs && static_cast<std::size_t>(c) < saved.weight.size(); ++c) {
    data.SetChrWeight(c, saved.weight[static_cast<std::size_t>(c)]);
    if (saved.included[static_cast<std::size_t>(c)]) {
      data.IncludeChr(c);
    } else {
      data.ExcludeChr(c);
    }
  }
}

void ApplyCharacterCounts(DATA& data, const std::vector<int>& counts,
                          const CharacterWeights& base) {
  // Restoring first brings back characters an earlier replicate excluded, which the list below
  // would otherwise miss.
  RestoreCharacterWeights(data, base);
  for (int c : ResampledCharacters(data)) {
    const std::size_t at = static_cast<std::size_t>(c);
    if (at >= counts.size() || at >= base.weight.size()) continue;
    if (counts[at] == 0) {
      data.ExcludeChr(c);
    } else {
      // Multiplies the base weight, so replicates don't compound: base 2 taken 3 times gives 6.
      data.SetChrWeight(c, base.weight[at] * static_cast<float>(counts[at]));
    }
  }
}
