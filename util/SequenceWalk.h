#pragma once

#include <algorithm>
#include <vector>

namespace sequence_walk_bits {
// kBits.b[k] = 2^k: a table, so that eight picks become eight independent
// loads rather than a chain of bit sets.
struct Bits {
  unsigned long long b[64];
};
constexpr Bits MakeBits() {
  Bits t{};
  for (int k = 0; k < 64; ++k) t.b[k] = 1ULL << k;
  return t;
}
inline constexpr Bits kBits = MakeBits();
}  // namespace sequence_walk_bits

// Walks the picks of one random addition sequence to its end without
// writing the sequence down: the sampling without replacement takes a pick
// (a taxon number 1..n, or 0 for a refused draw) only when it is not marked
// yet, so the sequence ends with the draw that marks the n-th taxon. Marks
// one bit per taxon, bit 0 set from the start so that refused picks never
// count. Used where a sequence is only consumed from the draws: the search's
// skipped sequences, and the thread that finds ahead where they end.
class SequenceWalk {
 public:
  // Marks of up to this many taxa live in the walk itself.
  static const int kInlineWords = 64;

  SequenceWalk() = default;
  explicit SequenceWalk(int n) { Start(n); }
  SequenceWalk(const SequenceWalk&) = delete;
  SequenceWalk& operator=(const SequenceWalk&) = delete;

  // A new sequence of n taxa, nothing marked.
  void Start(int n) {
    n_ = n;
    placed_ = 0;
    full_ = n < 64 ? (2ULL << n) - 1ULL : 0ULL;
    const int nwords = n / 64 + 1;
    words_ = inline_words_;
    if (nwords > kInlineWords) {
      more_words_.assign(nwords, 0ULL);
      words_ = more_words_.data();
    } else {
      std::fill(inline_words_, inline_words_ + nwords, 0ULL);
    }
    words_[0] = 1ULL;
  }
  bool Done() const { return n_ < 64 ? words_[0] == full_ : placed_ >= n_; }
  // Marks pick a (0..n). No branch on the pick: it places a taxon exactly
  // when its bit was clear.
  void Take(int a) {
    const unsigned long long bit = 1ULL << (a & 63);
    unsigned long long& word = words_[a >> 6];
    placed_ += (word & bit) == 0ULL;
    word |= bit;
  }
  // The same for n below 64, where every mark is in the first word (and
  // the sequence ends when all of bits 0..n are set).
  void TakeOneWord(int a) { words_[0] |= 1ULL << a; }
  // Takes picks[from..to) until the sequence ends; returns the index after
  // the pick that ended it, or to when it goes on past them. Below 64 taxa
  // eight picks are tested at once: their marks together leave the
  // sequence unfinished (and then each of them does), or one of them ends
  // it, which the picks taken one by one find.
  int TakeAll(const unsigned short* picks, int from, int to) {
    int j = from;
    if (n_ >= 64) {
      while (j < to && placed_ < n_) Take(picks[j++]);
      return j;
    }
    const unsigned long long full = full_;
    unsigned long long w = words_[0];
    if (w == full) return j;
    while (j + 8 <= to) {
      // Four pairs, combined as a tree: no pick waits for the one before.
      const unsigned long long g0 = kBit[picks[j]] | kBit[picks[j + 1]];
      const unsigned long long g1 = kBit[picks[j + 2]] | kBit[picks[j + 3]];
      const unsigned long long g2 = kBit[picks[j + 4]] | kBit[picks[j + 5]];
      const unsigned long long g3 = kBit[picks[j + 6]] | kBit[picks[j + 7]];
      const unsigned long long g = (g0 | g1) | (g2 | g3);
      if ((w | g) == full) break;
      w |= g;
      j += 8;
    }
    while (j < to && w != full) w |= 1ULL << picks[j++];
    words_[0] = w;
    return j;
  }

 private:
  static constexpr const unsigned long long* kBit = sequence_walk_bits::kBits.b;
  int n_ = 0;
  int placed_ = 0;  // counted from 64 taxa on
  unsigned long long full_ = 0;
  unsigned long long inline_words_[kInlineWords];
  std::vector<unsigned long long> more_words_;
  unsigned long long* words_ = inline_words_;
};
