#include "util/AdditiveGenerator.h"

#include <cstring>

#include "util/DrawsAhead.h"

AdditiveGenerator::AdditiveGenerator(const AdditiveGenerator& other) { *this = other; }

AdditiveGenerator& AdditiveGenerator::operator=(const AdditiveGenerator& other) {
  if (this == &other) return *this;
  std::memcpy(words_, other.words_, sizeof words_);
  std::memcpy(picks_, other.picks_, sizeof picks_);
  pos_ = other.pos_;
  blocks_ = other.blocks_;
  pick_n_ = other.pick_n_;
  ahead_ = nullptr;
  return *this;
}

void AdditiveGenerator::Seed(unsigned int seed) {
  if (ahead_ != nullptr) ahead_->Stop();
  int32_t r[34];
  // The seed is taken as a signed word; the multiplications use Schrage's
  // method so that no product leaves 32 bits, with truncating division, as
  // the C library computes them (negative words from seeds of 2^31 and up
  // included).
  r[0] = static_cast<int32_t>(seed == 0 ? 1u : seed);
  for (int i = 1; i < 31; ++i) {
    const int32_t hi = r[i - 1] / 127773;
    const int32_t lo = r[i - 1] % 127773;
    int32_t word = 16807 * lo - 2836 * hi;
    if (word < 0) word += 2147483647;
    r[i] = word;
  }
  for (int i = 31; i < 34; ++i) r[i] = r[i - 31];
  // words_ holds r[i-31..i-1] for the next i; start at i = 34.
  for (int k = 0; k < kLag; ++k) words_[k] = static_cast<uint32_t>(r[34 - kLag + k]);
  // Discard the first 310 sums.
  int left = 310;
  while (left > 0) {
    const int step = left < kBlock ? left : kBlock;
    for (int j = kLag; j < kLag + step; ++j) words_[j] = words_[j - 31] + words_[j - 3];
    for (int k = 0; k < kLag; ++k) words_[k] = words_[step + k];
    left -= step;
  }
  // Refill starts by moving the last 31 sums of the block before it to
  // the front: put them there.
  for (int k = 0; k < kLag; ++k) words_[kBlock + k] = words_[k];
  pos_ = kBlock;
  blocks_ = 0;
}

void AdditiveGenerator::Refill() {
  if (ahead_ != nullptr) {
    ahead_->Take(*this);
    return;
  }
  for (int k = 0; k < kLag; ++k) words_[k] = words_[kBlock + k];
  // r[j] = r[j-3] + r[j-31]: three interleaved chains, each kept in a
  // register rather than reloaded from the word just stored.
  uint32_t a = words_[kLag - 3], b = words_[kLag - 2], c = words_[kLag - 1];
  for (int j = kLag; j < kLag + kBlock; j += 3) {
    a += words_[j - 31];
    b += words_[j - 30];
    c += words_[j - 29];
    words_[j] = a;
    words_[j + 1] = b;
    words_[j + 2] = c;
  }
  if (pick_n_ > 0) MakePicks(0);
  pos_ = 0;
  ++blocks_;
}

void AdditiveGenerator::MakePicks(int from) {
  const int n = pick_n_;
  for (int j = from; j < kBlock; ++j)
    picks_[j] = static_cast<uint16_t>(DrawPick(static_cast<int>(words_[kLag + j] >> 1), n));
}

void AdditiveGenerator::UsePicks(int n) {
  pick_n_ = n;
  if (pos_ < kBlock) MakePicks(pos_);
}

void AdditiveGenerator::MakeBlock(GeneratorBlock& out, int n) {
  // The picks of the block left behind are not needed.
  pick_n_ = n;
  Refill();
  std::memcpy(out.words, words_, sizeof words_);
  if (n > 0) std::memcpy(out.picks, picks_, sizeof picks_);
  out.pick_n = n;
}

void AdditiveGenerator::LoadBlock(const GeneratorBlock& block) {
  std::memcpy(words_, block.words, sizeof words_);
  if (pick_n_ > 0 && block.pick_n == pick_n_) {
    std::memcpy(picks_, block.picks, sizeof picks_);
  } else if (pick_n_ > 0) {
    MakePicks(0);
  }
  pos_ = 0;
  ++blocks_;
}
