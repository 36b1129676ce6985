#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <unordered_map>
#include <vector>

#include "data/ChrType.h"
#include "data/DATA.h"
#include "data/StateSet.h"

namespace {

// Bits of the states a symbol can stand for, 1..33 (state 0 is the floor
// of every character's count anyway).
const unsigned long long kSymbolStatesAbove0 = ((1ULL << (DATA::kMaxState + 1)) - 1ULL) & ~1ULL;

// A running hash of 64-bit words (the mixing step of splitmix64 over the
// sum), for grouping equal characters.
const std::uint64_t kHashSeed = 0x9e3779b97f4a7c15ULL;
std::uint64_t MixHash(std::uint64_t h, std::uint64_t word) {
  std::uint64_t z = h + word + kHashSeed;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

}  // namespace

bool DATA::HasState(int row, int chr, int s) const {
  if (s < 0 || s > 63) return false;
  return (matrix[row][chr] >> s) & 1ULL;
}

bool DATA::isUncertain(int row, int chr) const {
  unsigned long long set = matrix[row][chr];
  if (set == 0 || polymorph[row][chr]) return false;
  return state_set::CountStates(set & state_set::StatesBelow(nstates[chr])) >= 2;
}

int DATA::MinSharedState(int row1, int row2, int chr) const {
  return state_set::LowStateOrZero(matrix[row1][chr] & matrix[row2][chr] &
                                   state_set::StatesBelow(nstates[chr]));
}

bool DATA::ShareAnyState(int row1, int row2, int chr) const {
  return (matrix[row1][chr] & matrix[row2][chr]) != 0;
}

bool DATA::IsMissing(int row, int chr) const { return matrix[row][chr] == 0; }

void DATA::MakeNStates() {
  if (!HasWhatItNeeds("Can't get number of states array", kNeedsNChrs | kNeedsNTaxa | kNeedsMatrix))
    return;
  max_obs_state = 0;
  if (nstates == nullptr || nstates.size() != *nchrs + 1) nstates.Reset(*nchrs + 1);
  for (int i = 1; i <= *nchrs; i++) {
    unsigned long long seen = 0;
    for (int j = 1; j <= *ntaxa; j++) seen |= matrix[j][i];
    nstates[i] = state_set::HighStateOrZero(seen & kSymbolStatesAbove0) + 1;
    if (!IsStratType(chr_type[i]) && nstates[i] > max_obs_state) max_obs_state = nstates[i];
  }
  ClassesChanged();
}

void DATA::MakePattern() {
  if (matrix == nullptr || chr_type == nullptr || chr_weight == nullptr || *nchrs < 1) {
    std::cout << "\n\n***\tCan't get pattern counts without matrix\n";
    return;
  }
  // Characters of one type and weight whose columns hold the same cells
  // make one pattern: its first character counts them all, the others hold
  // 0. Equal type, weight and cells is an equivalence (a weight that is not
  // a number equals nothing, itself included, and counts alone), so each
  // character belongs to the pattern of the first character equal to it,
  // as comparing it with every earlier one would find. Columns are grouped
  // by a hash of what is compared, and a character joins a pattern only
  // after the cell-by-cell comparison: the counts are those of comparing
  // every pair, in time proportional to the matrix (every pair of 120,000
  // characters took seconds).
  const int n = *nchrs;
  pattern.Reset(n + 1);
  pattern[0] = 0;
  std::vector<std::uint64_t> key(n + 1);
  for (int i = 1; i <= n; i++) {
    // +0 and -0 weigh the same.
    const float w = chr_weight[i] == 0.0f ? 0.0f : chr_weight[i];
    std::uint32_t w_bits = 0;
    std::memcpy(&w_bits, &w, sizeof w_bits);
    key[i] = MixHash(MixHash(kHashSeed, static_cast<std::uint64_t>(chr_type[i])), w_bits);
  }
  for (int t = 1; t <= *ntaxa; t++) {
    for (int i = 1; i <= n; i++) key[i] = MixHash(key[i], matrix[t][i]);
  }
  auto same = [this](int i, int j) {
    if (chr_type[j] != chr_type[i] || chr_weight[j] != chr_weight[i]) return false;
    for (int t = 1; t <= *ntaxa; t++) {
      if (matrix[t][j] != matrix[t][i]) return false;
    }
    return true;
  };
  // The first character of each pattern, by key.
  std::unordered_multimap<std::uint64_t, int> first_of;
  first_of.reserve(static_cast<std::size_t>(n));
  for (int j = 1; j <= n; j++) {
    pattern[j] = 1;
    if (std::isnan(chr_weight[j])) continue;
    const auto range = first_of.equal_range(key[j]);
    auto found = range.first;
    while (found != range.second && !same(found->second, j)) ++found;
    if (found == range.second) {
      first_of.emplace(key[j], j);
    } else {
      pattern[found->second]++;
      pattern[j] = 0;
    }
  }
}

void DATA::MakeInfChrs() {
  if (matrix == nullptr || *nchrs < 1) {
    std::cout << "\n\n***\tCan't get informative characters without matrix\n";
    return;
  }
  inf_chr.Reset(*nchrs + 1);
  inf_chr[0] = false;
  // A character varies when some taxon with data differs, in any state, from
  // the first taxon that has data in it.
  for (int i = 1; i <= *nchrs; i++) {
    int first = 0;
    for (int j = 1; j <= *ntaxa && first == 0; j++) {
      if (matrix[j][i] != 0) first = j;
    }
    bool varies = false;
    for (int j = first + 1; first != 0 && j <= *ntaxa && !varies; j++) {
      if (matrix[j][i] == 0) continue;
      for (int s = 0; s <= kMaxState && !varies; s++) {
        varies = HasState(j, i, s) != HasState(first, i, s);
      }
    }
    inf_chr[i] = varies;
  }
}
