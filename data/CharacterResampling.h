#pragma once

#include <cstdint>
#include <vector>

class DATA;

// Pseudo-replicate matrices for clade support. A pseudo-replicate takes
// each morphological character a number of times (0 leaves it out) and
// keeps everything else as it is: the stratigraphic characters are the
// time axis of the analysis, not a sample of characters, and excluded
// characters stay out. For parsimony, taking a character k times is the
// same as multiplying its weight by k, and that is how the counts are
// applied: the rows, types and numbers of states of the matrix stay as they
// are, so every character keeps its own type, states and marks.
enum class Resampling { kBootstrap, kJackknife };

// The probability with which the jackknife leaves out a character: 1/e,
// the default of TNT and PAUP* (Farris et al. 1996), each character on its
// own.
constexpr double kJackknifeRemoval = 0.36787944117144233;

// The draws of a resampling: SplitMix64 (Steele, Lea & Flood 2014), a
// stream of its own, so that drawing a pseudo-replicate's characters never
// moves the search's C generator, and the same on every machine.
class ResamplingDraws {
 public:
  explicit ResamplingDraws(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next();
  // Uniform on 0..n-1 for n >= 1 (draws with a bias are drawn again).
  int Below(int n);
  // Uniform on [0, 1), 53 bits.
  double Unit();

 private:
  std::uint64_t state_;
};

// The characters a pseudo-replicate resamples, ascending: the included
// ones of a morphological type.
std::vector<int> ResampledCharacters(const DATA& data);

// The times a pseudo-replicate takes each character (nchrs+1 entries,
// entry 0 unused): 1 for a character that is not resampled. Of the m
// resampled ones the bootstrap draws m with replacement; the jackknife
// leaves out each with probability kJackknifeRemoval (counts 0 or 1).
std::vector<int> DrawCharacterCounts(const DATA& data, Resampling kind, ResamplingDraws& draws);

// The weight and inclusion of every character (entry 0 unused).
struct CharacterWeights {
  std::vector<float> weight;
  std::vector<bool> included;
};
CharacterWeights SaveCharacterWeights(const DATA& data);
void RestoreCharacterWeights(DATA& data, const CharacterWeights& saved);

// Makes the pseudo-replicate of counts from the weights in base: a
// resampled character of count k > 0 is included with k times its base
// weight, one of count 0 is excluded; the others keep their base weight and
// inclusion.
void ApplyCharacterCounts(DATA& data, const std::vector<int>& counts, const CharacterWeights& base);
