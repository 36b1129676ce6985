#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A clade as a bit set of taxon numbers (bit t of word t / 64), so that a
// tree's clades cost n/64 words each rather than n flags, and equal clades
// of different trees meet in one hash table entry. With n taxa a tree's
// clades take about n²/64 words: 5,000 taxa are some 400,000 words a tree.
class CladeBits {
 public:
  explicit CladeBits(int ntaxa) : words_(static_cast<std::size_t>(ntaxa) / 64 + 1, 0) {}
  void Add(int t) { words_[static_cast<std::size_t>(t) / 64] |= Bit(t); }
  void Join(const CladeBits& other) {
    for (std::size_t w = 0; w < words_.size(); ++w) words_[w] |= other.words_[w];
  }
  // Keeps only the taxa that other holds too.
  void Meet(const CladeBits& other) {
    for (std::size_t w = 0; w < words_.size(); ++w) words_[w] &= other.words_[w];
  }
  // Takes out the taxa that other holds.
  void Remove(const CladeBits& other) {
    for (std::size_t w = 0; w < words_.size(); ++w) words_[w] &= ~other.words_[w];
  }
  void Clear() {
    for (std::uint64_t& w : words_) w = 0;
  }
  bool Has(int t) const { return (words_[static_cast<std::size_t>(t) / 64] & Bit(t)) != 0; }
  bool operator==(const CladeBits& other) const { return words_ == other.words_; }
  // Calls f(t) for every taxon of the clade, in increasing order.
  template <typename F>
  void ForEach(F f) const {
    for (std::size_t w = 0; w < words_.size(); ++w)
      for (std::uint64_t bits = words_[w]; bits != 0; bits &= bits - 1)
        f(static_cast<int>(w * 64) + __builtin_ctzll(bits));
  }
  int Size() const {
    int n = 0;
    for (std::uint64_t w : words_) n += __builtin_popcountll(w);
    return n;
  }
  int FirstTaxon() const {
    for (std::size_t w = 0; w < words_.size(); ++w)
      if (words_[w] != 0) return static_cast<int>(w * 64) + __builtin_ctzll(words_[w]);
    return 0;
  }
  std::size_t Hash() const {
    std::uint64_t h = 0x9e3779b97f4a7c15ULL;
    for (std::uint64_t w : words_) h = (h ^ w) * 0xff51afd7ed558ccdULL;
    return static_cast<std::size_t>(h ^ (h >> 32));
  }

 private:
  static std::uint64_t Bit(int t) { return std::uint64_t{1} << (static_cast<unsigned>(t) % 64); }
  std::vector<std::uint64_t> words_;
};
