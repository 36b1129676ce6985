#include <iostream>

#include "data/ChrType.h"
#include "data/DATA.h"
#include "data/StateSet.h"

namespace {

// Bits of the states a symbol can stand for, 1..33 (state 0 is the floor
// of every character's count anyway).
const unsigned long long kSymbolStatesAbove0 = ((1ULL << (DATA::kMaxState + 1)) - 1ULL) & ~1ULL;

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
  if (*nchrs == 0) {
    std::cout << "\n\n***\tCan't get number of states array without nchrs\n";
    return;
  }
  if (*ntaxa == 0) {
    std::cout << "\n\n***\tCan't get number of states array without ntaxa\n";
    return;
  }
  if (matrix == nullptr) {
    std::cout << "\n\n***\tCan't get number of states array without matrix\n";
    return;
  }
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
  pattern.Reset(*nchrs + 1);
  pattern[0] = 0;
  for (int i = 1; i <= *nchrs; i++) pattern[i] = -1;
  for (int i = 1; i < *nchrs; i++) {
    if (pattern[i] != -1) continue;
    pattern[i] = 1;
    for (int j = i + 1; j <= *nchrs; j++) {
      if (pattern[j] != -1) continue;
      if (chr_type[j] != chr_type[i] || chr_weight[j] != chr_weight[i]) continue;
      bool same = true;
      for (int t = 1; t <= *ntaxa && same; t++) same = matrix[t][j] == matrix[t][i];
      if (!same) continue;
      pattern[j] = 0;
      pattern[i]++;
    }
  }
  if (pattern[*nchrs] == -1) pattern[*nchrs] = 1;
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
