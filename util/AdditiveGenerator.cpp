#include "util/AdditiveGenerator.h"

#include <cstring>

#include "util/DrawsAhead.h"
#include "util/TargetClones.h"

AdditiveGenerator::AdditiveGenerator(const AdditiveGenerator& other) { *this = other; }

AdditiveGenerator& AdditiveGenerator::operator=(const AdditiveGenerator& other) {
  if (this == &other) return *this;
  std::memcpy(words_, other.words_, sizeof words_);
  std::memcpy(picks_, other.picks_, sizeof picks_);
  pos_ = other.pos_;
  blocks_ = other.blocks_;
  pick_n_ = other.pick_n_;
  jump_pending_ = other.jump_pending_;
  jump_to_ = other.jump_to_;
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
  jump_pending_ = false;
}

void AdditiveGenerator::SkipSequence(int n) {
  if (n < 1) return;
  if (n != pick_n_) UsePicks(n);
  SequenceWalk walk(n);
  for (;;) {
    if (pos_ == kBlock) Refill();
    pos_ = walk.TakeAll(picks_, pos_, kBlock);
    if (walk.Done()) return;
  }
}

bool AdditiveGenerator::JumpSequence(int n) { return ahead_ != nullptr && ahead_->Jump(*this, n); }

void AdditiveGenerator::JumpTo(unsigned long long k) {
  if (!jump_pending_ && blocks_ > 0 && k < blocks_ * kBlock) {
    pos_ = static_cast<int>(k - (blocks_ - 1) * kBlock);
    return;
  }
  jump_pending_ = true;
  jump_to_ = k;
  pos_ = kBlock;
}

void AdditiveGenerator::Refill() {
  if (ahead_ != nullptr) {
    ahead_->Take(*this);
    return;
  }
  if (jump_pending_) {
    // Alone with a jump still to load: make the blocks up to it.
    const unsigned long long to = jump_to_;
    jump_pending_ = false;
    pos_ = kBlock;
    while (blocks_ * kBlock <= to) MakeNextBlock();
    pos_ = static_cast<int>(to - (blocks_ - 1) * kBlock);
    return;
  }
  MakeNextBlock();
}

namespace {

// w[31 ..] = the block of sums after the 31 sums w[0..30].
void SumBlock(uint32_t* w) {
  // r[j] = r[j-3] + r[j-31]: three interleaved chains, each kept in a
  // register rather than reloaded from the word just stored.
  const int lag = AdditiveGenerator::kLag;
  uint32_t a = w[lag - 3], b = w[lag - 2], c = w[lag - 1];
  for (int j = lag; j < lag + AdditiveGenerator::kBlock; j += 3) {
    a += w[j - 31];
    b += w[j - 30];
    c += w[j - 29];
    w[j] = a;
    w[j + 1] = b;
    w[j + 2] = c;
  }
}

// The picks for n taxa of the block's outputs from..kBlock-1.
MORVAKINE_TARGET_CLONES void PickBlock(const uint32_t* w, uint16_t* picks, int n, int from) {
  for (int j = from; j < AdditiveGenerator::kBlock; ++j)
    picks[j] =
        static_cast<uint16_t>(DrawPick(static_cast<int>(w[AdditiveGenerator::kLag + j] >> 1), n));
}

}  // namespace

void AdditiveGenerator::MakeNextBlock() {
  for (int k = 0; k < kLag; ++k) words_[k] = words_[kBlock + k];
  SumBlock(words_);
  if (pick_n_ > 0) MakePicks(0);
  pos_ = 0;
  ++blocks_;
}

void AdditiveGenerator::MakePicks(int from) { PickBlock(words_, picks_, pick_n_, from); }

void AdditiveGenerator::UsePicks(int n) {
  pick_n_ = n;
  if (pos_ < kBlock) MakePicks(pos_);
}

void AdditiveGenerator::SaveStart(BlockStart& out) const {
  std::memcpy(out.words, words_ + kBlock, sizeof out.words);
}

void AdditiveGenerator::MakeBlockAt(const BlockStart& start, unsigned long long number,
                                    int offset) {
  std::memcpy(words_ + kBlock, start.words, sizeof start.words);
  blocks_ = number - 1;
  jump_pending_ = false;
  MakeNextBlock();
  pos_ = offset;
}
