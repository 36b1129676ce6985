#include "data/DATA.h"

#include <cstdint>
#include <cstdio>
#include <iostream>

#include "data/ChrType.h"
#include "data/CountLimits.h"
#include "tree/NODE.h"
#include "util/RunAbort.h"

namespace {

// The count limits (data/CountLimits.h) are those of the readers, so a
// count no file can give never reaches the store. A build may lower the byte limit (the fuzzing
// build does, so that its runs stay small); the program itself uses the default.
#ifndef MORVAKINE_MATRIX_BYTE_LIMIT
#define MORVAKINE_MATRIX_BYTE_LIMIT (4LL * 1024 * 1024 * 1024)
#endif
const long long kMaxBytes = MORVAKINE_MATRIX_BYTE_LIMIT;

}  // namespace

DATA::DATA()
    : has_polymorph(false),
      has_strat(false),
      has_fa_chr(false),
      has_la_chr(false),
      dna(false),
      ntaxa(std::make_unique<int>(0)),
      nchrs(std::make_unique<int>(0)),
      strat_chr(0),
      fa_chr(0),
      la_chr(0),
      max_int(0),
      max_obs_state(0) {}

DATA::DATA(int n_taxa, int n_chrs) : DATA() {
  *ntaxa = n_taxa;
  *nchrs = n_chrs;
  // The delegating constructor has finished, so the destructor runs if the
  // counts are refused.
  AllocateMatrix();
}

// The arrays free themselves, each with the counts it was made with.
DATA::~DATA() = default;

void DATA::FreeChrArrays() {
  nstates.Release();
  chr_type.Release();
  included_chrs.Release();
  inf_chr.Release();
  chr_weight.Release();
  pattern.Release();
  ClassesChanged();
}

void DATA::CheckCounts() const {
  long long nt = *ntaxa;
  long long nc = *nchrs;
  if (nt < 0 || nc < 0) {
    std::cout << "\n\n***\tCan't allocate matrix for " << nt << " taxa and " << nc
              << " characters: counts must not be negative\n";
    EndRun(1);
  }
  if (nt > kMaxTaxaCount || nc > kMaxChrsCount) {
    std::cout << "\n\n***\tCan't allocate matrix for " << nt << " taxa and " << nc
              << " characters: at most " << kMaxTaxaCount << " taxa and " << kMaxChrsCount
              << " characters can be held\n";
    EndRun(1);
  }
  // Matrix and polymorphism table (2*ntaxa rows), labels, boot matrix and
  // the per-character arrays.
  long long rows = 2 * nt;
  long long cols = nc + 1;
  long long bytes = rows * cols * (long long)(sizeof(unsigned long long) + sizeof(bool)) +
                    (nt + 1) * cols * (long long)sizeof(unsigned long long) +
                    (nt + 1) * kLabelSize + cols * 32 + rows * 4 * (long long)sizeof(void*);
  if (bytes > kMaxBytes) {
    std::cout << "\n\n***\tCan't allocate matrix for " << nt << " taxa and " << nc
              << " characters: it would need " << bytes / (1024 * 1024) << " MiB, more than the "
              << kMaxBytes / (1024 * 1024) << " MiB allowed\n";
    EndRun(1);
  }
}

bool DATA::HasWhatItNeeds(const char* what, unsigned needs) const {
  const char* missing = nullptr;
  if ((needs & kNeedsNChrs) && *nchrs == 0) {
    missing = "nchrs";
  } else if ((needs & kNeedsNTaxa) && *ntaxa == 0) {
    missing = "ntaxa";
  } else if ((needs & kNeedsMatrix) && matrix == nullptr) {
    missing = "matrix";
  }
  if (missing == nullptr) return true;
  std::cout << "\n\n***\t" << what << " without " << missing << "\n";
  return false;
}

void DATA::AllocateMatrix() {
  CheckCounts();
  if (HasWhatItNeeds("Can't allocate matrix", kNeedsNChrs | kNeedsNTaxa)) {
    // Both are freed before the new ones are made, so that two matrices
    // never have to fit at once.
    matrix.Release();
    polymorph.Release();
    matrix.Reset(2 * *ntaxa, *nchrs + 1);
    polymorph.Reset(2 * *ntaxa, *nchrs + 1);
    ClassesChanged();
    TaxaWritten();
    // A fresh table holds no marks (a second matrix must not inherit the
    // flag of the first).
    has_polymorph = false;
    // Nor its stratigraphic character and ranges: the types are made afresh
    // below, and the ranges were sized for the earlier taxa.
    has_strat = false;
    strat_chr = 0;
    max_int = 0;
    f_int.Release();
    l_int.Release();
  }
  AllocateTaxonLabels();
  AllocateChrType();
  AllocateChrWeights();
  AllocateIncludedChrs();
}

void DATA::AllocateTaxonLabels() {
  if (!HasWhatItNeeds("Can't allocate taxon labels", kNeedsNTaxa)) return;
  int rows = *ntaxa > 0 ? *ntaxa + 1 : 0;
  taxon_labels.Reset(rows, kLabelSize);
  // An empty first byte lets the reports tell a row without a name.
  for (int i = 0; i < rows; i++) taxon_labels[i][0] = '\0';
}

void DATA::AllocateChrType() {
  if (!HasWhatItNeeds("Can't allocate type array", kNeedsNChrs)) return;
  // Every character starts unordered (the array starts cleared).
  chr_type.Reset(*nchrs > 0 ? *nchrs + 1 : 0);
  ClassesChanged();
}

void DATA::AllocateChrWeights() {
  if (!HasWhatItNeeds("Can't allocate weight array", kNeedsNChrs)) return;
  int n = *nchrs > 0 ? *nchrs + 1 : 0;
  chr_weight.Reset(n);
  for (int i = 0; i < n; i++) chr_weight[i] = 1.0f;
}

void DATA::AllocateIncludedChrs() {
  if (!HasWhatItNeeds("Can't allocate inclusion array", kNeedsNChrs)) return;
  int n = *nchrs > 0 ? *nchrs + 1 : 0;
  included_chrs.Reset(n);
  if (n > 0) included_chrs[0] = false;
  for (int i = 1; i < n; i++) included_chrs[i] = true;
  ClassesChanged();
}

// ---- setters ----

void DATA::SetNTaxa(int n) { *ntaxa = n; }
void DATA::SetNChrs(int n) {
  *nchrs = n;
  ClassesChanged();
}
void DATA::SetStratChr(int chr) { strat_chr = chr; }
void DATA::SetMatrix(int row, int chr, unsigned long long set) {
  matrix[row][chr] = set;
  TaxaWritten();
}
void DATA::SetNStates(int chr, int n) {
  nstates[chr] = n;
  ClassesChanged();
}
void DATA::SetChrType(int chr, int type) {
  chr_type[chr] = type;
  ClassesChanged();
}
void DATA::SetFInt(int row, int v) { f_int[row] = v; }
void DATA::SetLInt(int row, int v) { l_int[row] = v; }
void DATA::SetFInt(NODE* node, int v) { f_int[node->index] = v; }
void DATA::SetLInt(NODE* node, int v) { l_int[node->index] = v; }
void DATA::ExcludeChr(int chr) {
  included_chrs[chr] = false;
  ClassesChanged();
}
void DATA::IncludeChr(int chr) {
  included_chrs[chr] = true;
  ClassesChanged();
}
void DATA::SetInfChr(int chr, bool v) { inf_chr[chr] = v; }
void DATA::SetChrWeight(int chr, float w) { chr_weight[chr] = w; }
void DATA::SetDNA(bool v) { dna = v; }

void DATA::SetPolymorph(int row, int chr, bool v) {
  polymorph[row][chr] = v;
  // The scoring clears the marks of the working rows; only the taxa's own
  // marks are part of what the taxa bring.
  if (row > *ntaxa)
    RowsWritten();
  else
    TaxaWritten();
  bool strat = IsStratType(chr_type[chr]);
  int rows = 2 * *ntaxa;
  // A stratigraphic range is never a polymorphism.
  if (strat) {
    for (int i = 1; i < rows; i++) polymorph[i][chr] = false;
  }
  if (row > *ntaxa) return;
  // The marks of the taxa make the classes.
  ClassesChanged();
  if (v) {
    if (!strat) {
      polymorph[0][chr] = true;
      has_polymorph = true;
    }
    return;
  }
  bool any = false;
  for (int i = 1; i <= *ntaxa && !any; i++) any = polymorph[i][chr];
  polymorph[0][chr] = any;
  if (any) return;
  RecountHasPolymorph();
}

void DATA::RecountHasPolymorph() {
  has_polymorph = false;
  for (int j = 1; j <= *nchrs; j++) {
    if (!IsStratType(chr_type[j]) && polymorph[0][j]) {
      has_polymorph = true;
      break;
    }
  }
}

// One sequence for every DATA of the process, so that two stores never
// share a revision (the program scores from one thread).
unsigned long long DATA::NewRowsRevision() {
  static unsigned long long last = 0;
  return ++last;
}

void DATA::RebuildClasses() const {
  classes.Build(*nchrs, chr_type, included_chrs, nstates,
                polymorph == nullptr ? nullptr : polymorph[0]);
  classes_stale = false;
}

// ---- getters ----

unsigned long long** DATA::PassBootMatrix() const { return boot_matrix; }
bool DATA::IsDNA() const { return dna; }
int* DATA::GetMaxObsState() { return &max_obs_state; }
int DATA::GetMaxInt() const { return max_int; }
int* DATA::GetFInt(NODE* node) const { return &f_int[node->index]; }
int* DATA::GetLInt(NODE* node) const { return &l_int[node->index]; }
int* DATA::GetPattern(int chr) const { return &pattern[chr]; }
bool DATA::GetInfChr(int chr) const { return inf_chr[chr]; }

bool DATA::ReportNoPolymorphTable() const {
  std::cout << "\n\n***\tPolymorphic matrix has not yet beend constructed\n";
  return false;
}

void DATA::DefaultTaxonLabels() {
  if (taxon_labels == nullptr) return;
  for (int i = 1; i <= *ntaxa && i < taxon_labels.rows(); i++) {
    std::snprintf(taxon_labels[i], kLabelSize, "Taxon_%d", i);
  }
}
