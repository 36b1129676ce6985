#pragma once

#include <cstdint>

#include "util/SequenceWalk.h"

// A copy of the additive feedback generator behind the GNU C library's
// rand() and random() in their default state size (31 words):
//   r[0] = seed (1 for seed 0), r[i] = 16807 r[i-1] mod (2^31 - 1) for
//   i = 1..30, r[i] = r[i-31] for i = 31..33, then
//   r[i] = r[i-3] + r[i-31] mod 2^32,
// and the k-th output (k = 0, 1, ...) is r[k + 344] >> 1: the first 310
// sums are discarded. RandomDraws checks the copy against the library's
// rand() before it uses it.
// The taxon a draw r picks out of n for a random addition sequence,
// floor(n * r / 2^31) + 1 in single precision, or 0 for a draw the sampling
// refuses whatever is taken: a product of exactly 0 or 1, or one that
// rounds up to n + 1.
inline int DrawPick(int r, int n) {
  const float x = static_cast<float>(n) * (static_cast<float>(r) / 2147483648.0f);
  const int a = static_cast<int>(x) + 1;
  return ((x == 0.0f) | (x == 1.0f) | (a > n)) ? 0 : a;
}

class DrawsAhead;

// The 31 sums before a block of outputs: all the generator needs to make
// that block and every one after it.
struct BlockStart {
  uint32_t words[31];
};

class AdditiveGenerator {
 public:
  static const int kLag = 31;
  // A multiple of 3: Refill keeps three running sums in registers.
  static const int kBlock = 1023;

  explicit AdditiveGenerator(unsigned int seed = 1) { Seed(seed); }
  // Copies take the state only, never a DrawsAhead (a jump not yet loaded
  // included: the copy makes its way there alone).
  AdditiveGenerator(const AdditiveGenerator& other);
  AdditiveGenerator& operator=(const AdditiveGenerator& other);
  void Seed(unsigned int seed);
  // The next output, 0 .. 2^31 - 1.
  int Next() {
    if (pos_ == kBlock) Refill();
    return static_cast<int>(words_[kLag + pos_++] >> 1);
  }
  // The pick (DrawPick) of the next output for n taxa, n from 1 to 65535:
  // the same output Next would take. The picks of a block are made with it
  // while n stays the same.
  int NextPick(int n) {
    if (n != pick_n_) UsePicks(n);
    if (pos_ == kBlock) Refill();
    return picks_[pos_++];
  }
  // Takes the outputs of one random addition sequence of n taxa (1 to
  // 65535) that starts at the next output, walking its picks (SequenceWalk),
  // without writing it down: where it stands afterwards is where the
  // written sequence would leave it.
  void SkipSequence(int n);
  // Outputs taken since the last Seed.
  unsigned long long Taken() const {
    if (jump_pending_) return jump_to_;
    return blocks_ * kBlock - static_cast<unsigned long long>(kBlock - pos_);
  }
  // Moves past one random addition sequence of n taxa that starts at the
  // next output, where the draws are made ahead and the thread making them
  // has found where that sequence ends (DrawsAhead::Jump); false, and
  // nothing taken, otherwise. The outputs passed over are those the
  // sequence would have taken one by one.
  bool JumpSequence(int n);
  // Makes output k (at least Taken()) the next one, as k - Taken() calls of
  // Next would, block by block; on its own only (no DrawsAhead attached).
  void SkipTo(unsigned long long k) {
    if (k > Taken()) JumpTo(k);
  }

 private:
  friend class DrawsAhead;
  // words_[0..30] hold the 31 sums before the block, words_[31..] the
  // block that Next hands out; Refill makes the next block.
  uint32_t words_[kLag + kBlock];
  int pos_ = kBlock;
  unsigned long long blocks_ = 0;
  // Picks of the block's outputs for pick_n_ taxa (0: none made).
  int pick_n_ = 0;
  uint16_t picks_[kBlock];
  // While a DrawsAhead runs ahead on another thread, Refill makes each
  // block from the start it keeps (the same words and picks as alone).
  DrawsAhead* ahead_ = nullptr;
  // A jump to output jump_to_ whose block is not loaded yet: pos_ stands at
  // kBlock so that the next output loads it.
  bool jump_pending_ = false;
  unsigned long long jump_to_ = 0;
  // For DrawsAhead: the next output is output k (k >= Taken()).
  void JumpTo(unsigned long long k);
  void Refill();
  // The block after the current one, made here.
  void MakeNextBlock();
  // For DrawsAhead: the 31 sums before the block after the current one.
  void SaveStart(BlockStart& out) const;
  // For DrawsAhead: makes block number (1-based) from its start and stands
  // at its output offset.
  void MakeBlockAt(const BlockStart& start, unsigned long long number, int offset);
  void UsePicks(int n);
  void MakePicks(int from);
};
