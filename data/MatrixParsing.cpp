#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <utility>

#include "data/DATA.h"
#include "util/RunAbort.h"

namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

inline bool IsBlank(int c) { return c == ' ' || c == '\t'; }

// Reads past spaces and tabs; returns the first other character (or EOF).
int SkipBlanks(FILE* file) {
  int c = std::getc(file);
  while (IsBlank(c)) c = std::getc(file);
  return c;
}

// The character c as the error reports show it.
std::string Shown(int c) {
  if (c == EOF) return "end of file";
  if (c == '\n') return "line feed";
  if (c == '\r') return "carriage return";
  return std::string(1, static_cast<char>(c));
}

// Longest stored name: the label buffers hold a terminating NUL.
const size_t kMaxName = DATA::kLabelSize - 1;

// Shortens a name to kMaxName characters; a quoted name keeps both quotes so
// that it stays one quoted token when written out again. suffix (e.g. "~2")
// replaces the end of the kept text.
std::string Shorten(const std::string& name, const std::string& suffix) {
  bool quoted = name.size() >= 2 && name.front() == '\'' && name.back() == '\'';
  if (quoted) {
    std::string inner = name.substr(1, name.size() - 2);
    size_t room = kMaxName - 2 - suffix.size();
    if (inner.size() > room) inner.resize(room);
    return "'" + inner + suffix + "'";
  }
  std::string kept = name;
  size_t room = kMaxName - suffix.size();
  if (kept.size() > room) kept.resize(room);
  return kept + suffix;
}

}  // namespace

bool DATA::MakeMatrixFromFile(char* path, long offset) {
  AllocateMatrix();
  FilePtr file(std::fopen(path, "rb"));
  if (!file) {
    std::cout << "Error opening data file.\n";
    EndRun(1);
  }
  if (offset < 0 || std::fseek(file.get(), offset, SEEK_SET) != 0) {
    std::cout << "\n\n***\tCan't find the matrix rows at byte " << offset
              << " of the data file: matrix not read\n";
    EndRun(1);
  }
  return ReadRows(file.get());
}

bool DATA::MakeMatrixFromRows(FILE* file) {
  AllocateMatrix();
  return ReadRows(file);
}

bool DATA::ReadRows(FILE* file) {
  // Without both counts there is no matrix to fill (AllocateMatrix has said
  // which count is missing).
  if (matrix == nullptr || taxon_labels == nullptr) {
    MakeNStates();
    return false;
  }
  for (int row = 1; row <= *ntaxa; row++) {
    GetTaxonNameFromFile(file, &row);
    for (int chr = 1; GetStateFromFile(file, &row, &chr); chr++) {
    }
  }
  MakeNStates();
  return true;
}

bool DATA::MakeMatrixFromFile(char* path) { return MakeMatrixFromFile(path, 0); }

void DATA::GetTaxonNameFromFile(FILE* file, int* row) {
  if (taxon_labels == nullptr || *row < 1 || *row >= taxon_labels.rows()) {
    std::cout << "\n\n***\tNo label row " << *row << " for a taxon name: matrix not read\n";
    EndRun(1);
  }
  std::string name;
  int c = SkipBlanks(file);
  if (c == '\'') {
    name += '\'';
    for (c = std::getc(file); c != '\'' && c != EOF; c = std::getc(file)) name += (char)c;
    if (c == EOF) {
      std::cout << "\n\n***\tThe quoted name of taxon " << *row
                << " has no closing quote before the end of the file: matrix not read\n";
      EndRun(1);
    }
    name += '\'';
  } else {
    for (; !IsBlank(c) && c != EOF; c = std::getc(file)) name += (char)c;
    if (c == EOF) {
      std::cout << "\n\n***\tThe name of taxon " << *row
                << " runs into the end of the file: matrix not read\n";
      EndRun(1);
    }
  }

  char* label = taxon_labels[*row];
  if (name.size() <= kMaxName) {
    std::memcpy(label, name.c_str(), name.size() + 1);
    return;
  }
  // Keep the label unique among the rows read so far.
  std::string shortened = Shorten(name, "");
  for (int k = 2;; k++) {
    bool taken = false;
    for (int r = 1; r < *row && !taken; r++) taken = shortened == taxon_labels[r];
    if (!taken) break;
    shortened = Shorten(name, "~" + std::to_string(k));
  }
  std::memcpy(label, shortened.c_str(), shortened.size() + 1);
  std::cout << "\t\t***\tTaxon name " << name << " is longer than " << kMaxName
            << " characters: shortened to " << shortened << "\n";
}

bool DATA::GetStateFromFile(FILE* file, int* row, int* chr) {
  int c = SkipBlanks(file);
  if (c == '\n' || c == EOF) return false;
  if (c == '\r') {
    // A CR LF pair ends one row.
    int next = std::getc(file);
    if (next != '\n' && next != EOF) std::ungetc(next, file);
    return false;
  }
  if (matrix == nullptr || *row < 1 || *row > *ntaxa || *chr < 1 || *chr > *nchrs) {
    // Text that is no cell at all (such as the closing ';' of the matrix on
    // the last row's line) gets the conversion report.
    char text[2] = {(char)c, '\0'};
    int state = 0;
    if (c != '?' && c != '-' && c != '(' && c != '{' && !ChrToState(text, &state)) {
      StateError(c, *row, *chr);
    }
    std::cout << "\n\n***\tTaxon "
              << (taxon_labels && *row >= 1 && *row < taxon_labels.rows() ? taxon_labels[*row] : "")
              << " (row " << *row << ") has more than " << *nchrs
              << " characters: matrix not read\n";
    EndRun(1);
  }
  unsigned long long& cell = matrix[*row][*chr];
  TaxaWritten();
  if (c == '?' || c == '-') return true;
  int closer = 0;
  if (c == '(') {
    has_polymorph = true;
    polymorph[*row][*chr] = true;
    polymorph[0][*chr] = true;
    ClassesChanged();
    closer = ')';
  } else if (c == '{') {
    polymorph[*row][*chr] = false;
    closer = '}';
  } else {
    polymorph[*row][*chr] = false;
    char text[2] = {(char)c, '\0'};
    int state = 0;
    if (!ChrToState(text, &state)) StateError(c, *row, *chr);
    cell = 1ULL << state;
    return true;
  }
  // Blanks may stand between the states of a group, and one ',' with blanks
  // around it: "(0 1)", "{0, 1, 2}" and "(01)" are the same set.
  for (;;) {
    c = SkipBlanks(file);
    if (c == ',') c = SkipBlanks(file);
    if (c == closer) return true;
    if (c == EOF) StateError(c, *row, *chr);
    char text[2] = {(char)c, '\0'};
    int state = 0;
    if (!ChrToState(text, &state)) StateError(c, *row, *chr);
    cell |= 1ULL << state;
  }
}

void DATA::StateError(int c, int row, int chr) const {
  std::cout << "\n\n\t\t****\tError converting state " << Shown(c) << " to integer in chr " << chr
            << " of Taxon " << row << "\n";
  EndRun(1);
}

bool DATA::ChrToState(char* text, int* state) {
  char c = text[0];
  if (c >= '0' && c <= '9') {
    *state = c - '0';
    return true;
  }
  if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
  if (c >= 'A' && c <= 'H') {
    *state = 10 + (c - 'A');
  } else if (c >= 'J' && c <= 'N') {
    *state = 18 + (c - 'J');
  } else if (c >= 'P' && c <= 'Z') {
    *state = 23 + (c - 'P');
  } else {
    return false;
  }
  return true;
}

void DATA::StateToChr(int* state, char* text) {
  int s = *state;
  char c;
  if (s >= 0 && s <= 9) {
    c = (char)('0' + s);
  } else if (s >= 10 && s <= 17) {
    c = (char)('A' + (s - 10));
  } else if (s >= 18 && s <= 22) {
    c = (char)('J' + (s - 18));
  } else if (s >= 23 && s <= 33) {
    c = (char)('P' + (s - 23));
  } else {
    std::cout << "\n\n\t\t****\tError converting state " << s << " to char\n";
    EndRun(1);
  }
  text[0] = c;
  text[1] = '\0';
}

void DATA::AddChrsToMatrix(int n) {
  if (matrix == nullptr || polymorph == nullptr) {
    std::cout << "\n\n***\tCan't add characters without matrix\n";
    return;
  }
  if (n < 0) {
    std::cout << "\n\n***\tCan't add a negative number of characters (" << n << ")\n";
    return;
  }
  int old_chrs = *nchrs;
  *nchrs = old_chrs + n;
  CheckCounts();
  int cols = *nchrs + 1;
  const int rows = matrix.rows();
  OwnedMatrix<unsigned long long> wider(rows, cols);
  OwnedMatrix<bool> wider_marks(rows, cols);
  for (int r = 0; r < rows; r++) {
    for (int c = 0; c <= old_chrs; c++) {
      wider[r][c] = matrix[r][c];
      wider_marks[r][c] = polymorph[r][c];
    }
  }
  matrix = std::move(wider);
  polymorph = std::move(wider_marks);
  ClassesChanged();
  TaxaWritten();
  // The resampled copy has the old width; it is made again on demand.
  boot_matrix.Release();
  FreeChrArrays();
  AllocateChrType();
  AllocateChrWeights();
  AllocateIncludedChrs();
  MakeNStates();
}
