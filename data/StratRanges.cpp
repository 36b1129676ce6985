/*
 * Fills f_int and l_int with the first and last stratigraphic interval of each taxon, -1 meaning
 * none. One path takes both ends from the lowest and highest states of a single character, the
 * other takes each end from a character of its own. Both need the counts and the matrix first,
 * raise max_int where an interval exceeds it, and clear the polymorphism marks of the range
 * columns before the closing update calls. Printing relies on has_strat and the filled arrays.
 */
#include <iostream>

#include "data/ChrType.h"
#include "data/DATA.h"

// Fresh range arrays: -1 (no interval) everywhere.
static void MakeRangeArrays(OwnedVector<int>& f_int, OwnedVector<int>& l_int, int rows) {
  f_int.Reset(rows);
  l_int.Reset(rows);
  for (int i = 0; i < rows; i++) f_int[i] = l_int[i] = -1;
}

void DATA::MakeStrat() {
  if (!HasWhatItNeeds("Can't get strat ranges array", kNeedsNChrs | kNeedsNTaxa | kNeedsMatrix))
    return;
  // When the ASSUMPTIONS reader has already named the character, the scan
  // ends after character 1.
  for (int i = 1; i <= *nchrs; i++) {
    if (chr_type[i] == kStratType) {
      strat_chr = i;
      has_strat = true;
    }
    if (has_strat) break;
  }
  if (!has_strat) return;
  // A strat_chr set before this call may lie outside the matrix, so it is checked before it serves
  // as a column index.
  if (strat_chr < 1 || strat_chr > *nchrs) {
    std::cout << "\n\n***\tStratigraphic character " << strat_chr << " is not in the matrix of "
              << *nchrs << " characters: no strat ranges\n";
    has_strat = false;
    return;
  }
  int rows = 2 * *ntaxa;
  MakeRangeArrays(f_int, l_int, rows);
  for (int j = 1; j <= *ntaxa; j++) {
    // States are visited in ascending order, so the first hit fixes f_int and the last hit leaves
    // l_int: states 2, 3 and 5 give 2 and 5.
    bool first = true;
    for (int k = 0; k <= kMaxState; k++) {
      if (!HasState(j, strat_chr, k)) continue;
      if (k > max_int) max_int = k;
      l_int[j] = k;
      if (first) f_int[j] = k;
      first = false;
    }
  }
  for (int i = 0; i < rows; i++) polymorph[i][strat_chr] = false;
  ClassesChanged();
  TaxaWritten();
  RecountHasPolymorph();
}

void DATA::MakeStratSVP() {
  has_fa_chr = false;
  has_la_chr = false;
  if (!HasWhatItNeeds("Can't get strat ranges array", kNeedsNChrs | kNeedsNTaxa | kNeedsMatrix))
    return;
  for (int i = 1; i <= *nchrs; i++) {
    if (!has_fa_chr && chr_type[i] == kFirstAppearanceType) {
      fa_chr = i;
      has_fa_chr = true;
    }
    if (!has_la_chr && chr_type[i] == kLastAppearanceType) {
      la_chr = i;
      has_la_chr = true;
    }
  }
  if (!has_fa_chr || !has_la_chr) {
    std::cout << "\n\n***\tNo FA or LA character found\n";
    return;
  }
  has_strat = true;
  int rows = 2 * *ntaxa;
  MakeRangeArrays(f_int, l_int, rows);
  for (int j = 1; j <= *ntaxa; j++) {
    // A missing cell is the word 0, for which __builtin_ctzll is undefined, so the taxon keeps -1.
    // States 3 and 5 make the word 40, which gives 3.
    if (!IsMissing(j, fa_chr)) {
      unsigned long long fa = matrix[j][fa_chr];
      f_int[j] = __builtin_ctzll(fa);
      if (f_int[j] > max_int) max_int = f_int[j];
    }
    if (!IsMissing(j, la_chr)) {
      unsigned long long la = matrix[j][la_chr];
      l_int[j] = __builtin_ctzll(la);
      if (l_int[j] > max_int) max_int = l_int[j];
    }
  }
  // Ranges are never polymorphisms: clear the marks of the range columns.
  for (int i = 0; i < rows; i++) {
    polymorph[i][fa_chr] = polymorph[i][la_chr] = false;
    if (strat_chr >= 1 && strat_chr <= *nchrs) polymorph[i][strat_chr] = false;
  }
  ClassesChanged();
  TaxaWritten();
  RecountHasPolymorph();
}

void DATA::PrintStrat() const {
  if (!has_strat) {
    std::cout << "\n\nNo Stratigraphic Character Present (PrintStrat)\n";
    return;
  }
  std::cout << "Taxon\tFA\tLA\n";
  // Rows past ntaxa have no taxon label and show their number instead; the last valid row is 2 *
  // ntaxa - 1.
  for (int i = 1; i < 2 * *ntaxa; i++) {
    if (i <= *ntaxa) {
      std::cout << taxon_labels[i];
    } else {
      std::cout << i;
    }
    std::cout << "\t\t" << f_int[i] << "\t" << l_int[i] << "\n";
  }
}
