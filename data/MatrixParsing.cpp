#include <cctype>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "data/DATA.h"
#include "data/NexusName.h"
#include "util/RunAbort.h"

namespace {

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

inline bool IsBlank(int c) { return c == ' ' || c == '\t'; }
inline bool IsLineEnd(int c) { return c == '\n' || c == '\r'; }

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

// Cuts text to at most n bytes without splitting a UTF-8 character: a cut
// that would fall on a continuation byte (10xxxxxx) moves back to the first
// byte of that character, so that labels, tree files and pictures stay
// valid UTF-8. A character has at most four bytes; text that is no UTF-8
// (a run of continuation bytes) is cut where it is.
void CutAtCharacter(std::string& text, size_t n) {
  if (text.size() <= n) return;
  size_t cut = n;
  for (int back = 0; back < 3 && cut > 0; ++back) {
    if ((static_cast<unsigned char>(text[cut]) & 0xC0) != 0x80) break;
    --cut;
  }
  if ((static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) cut = n;
  text.resize(cut);
}

// Shortens a name to kMaxName bytes; a quoted name keeps both quotes so
// that it stays one quoted token when written out again. suffix (e.g. "~2")
// replaces the end of the kept text.
std::string Shorten(const std::string& name, const std::string& suffix) {
  bool quoted = name.size() >= 2 && name.front() == '\'' && name.back() == '\'';
  if (quoted) {
    std::string inner = name.substr(1, name.size() - 2);
    CutAtCharacter(inner, kMaxName - 2 - suffix.size());
    return "'" + inner + suffix + "'";
  }
  std::string kept = name;
  CutAtCharacter(kept, kMaxName - suffix.size());
  return kept + suffix;
}

// Text of the input as a report shows it: up to its first line end, at most
// 40 bytes.
std::string Excerpt(const std::string& text) {
  std::string shown = text.substr(0, text.find_first_of("\r\n"));
  CutAtCharacter(shown, 40);
  return shown;
}

// The state sets of the nucleotide symbols: A C G T (U) are the states 0 1
// 2 3, the IUPAC ambiguity codes the sets they stand for, N all four.
unsigned long long NucleotideStates(int c) {
  switch (c) {
    case 'A':
      return 1;
    case 'C':
      return 2;
    case 'G':
      return 4;
    case 'T':
    case 'U':
      return 8;
    case 'R':
      return 1 | 4;
    case 'Y':
      return 2 | 8;
    case 'S':
      return 2 | 4;
    case 'W':
      return 1 | 8;
    case 'K':
      return 4 | 8;
    case 'M':
      return 1 | 2;
    case 'B':
      return 2 | 4 | 8;
    case 'D':
      return 1 | 4 | 8;
    case 'H':
      return 1 | 2 | 8;
    case 'V':
      return 1 | 2 | 4;
    case 'N':
      return 15;
    default:
      return 0;
  }
}

// The amino acids in the order of their states 0..19.
const char kAminoAcids[] = "ACDEFGHIKLMNPQRSTVWY";

unsigned long long AminoAcidStates(int c) {
  auto of = [](char a) { return 1ULL << (std::strchr(kAminoAcids, a) - kAminoAcids); };
  switch (c) {
    case 'B':
      return of('D') | of('N');
    case 'Z':
      return of('E') | of('Q');
    case 'J':
      return of('I') | of('L');
    case 'X':
      return (1ULL << 20) - 1;
    default:
      break;
  }
  const char* at = c > 0 && c < 128 ? std::strchr(kAminoAcids, c) : nullptr;
  return at != nullptr && *at != '\0' ? 1ULL << (at - kAminoAcids) : 0;
}

}  // namespace

bool DATA::MakeMatrixFromFile(char* path, long offset, const MatrixFormat& format) {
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
  return ReadRows(file.get(), format);
}

bool DATA::MakeMatrixFromRows(FILE* file, const MatrixFormat& format) {
  AllocateMatrix();
  return ReadRows(file, format);
}

bool DATA::ReadRows(FILE* file, const MatrixFormat& format) {
  // Without both counts there is no matrix to fill (AllocateMatrix has said
  // which count is missing).
  if (matrix == nullptr || taxon_labels == nullptr) {
    MakeNStates();
    return false;
  }
  cell_format = format;
  dna = format.datatype == MatrixFormat::DataType::kNucleotide;
  std::unique_ptr<LabelChange[]> changes(new LabelChange[*ntaxa + 1]);
  for (int row = 1; row <= *ntaxa; row++) {
    changes[row] = GetTaxonNameFromFile(file, &row);
    for (int chr = 1; GetStateFromFile(file, &row, &chr); chr++) {
    }
  }
  CheckMatrixEnd(file);
  RefuseEqualNames(changes.get());
  MakeNStates();
  return true;
}

bool DATA::MakeMatrixFromFile(char* path) { return MakeMatrixFromFile(path, 0); }

std::string DATA::AfterRow(int row) const {
  if (row <= 1) return "at the start of the matrix";
  return "after row " + std::to_string(row - 1) + " (" + taxon_labels[row - 1] + ")";
}

DATA::LabelChange DATA::GetTaxonNameFromFile(FILE* file, int* row) {
  if (taxon_labels == nullptr || *row < 1 || *row >= taxon_labels.rows()) {
    std::cout << "\n\n***\tNo label row " << *row << " for a taxon name: matrix not read\n";
    EndRun(1);
  }
  std::string name;
  int c = SkipBlanks(file);
  // A row is one line: a line end where a name should begin is an empty
  // line between rows, which a matrix in parts written without FORMAT
  // INTERLEAVE has; read on, it would put a line break into the label.
  if (IsLineEnd(c)) {
    std::cout << "\n\n***\tAn empty line stands where row " << *row << " should begin, "
              << AfterRow(*row) << "; a matrix in parts needs FORMAT INTERLEAVE: matrix not read\n";
    EndRun(1);
  }
  if (c == ';') {
    std::cout << "\n\n***\tThe matrix ends after " << *row - 1 << " rows, but NTAX gives " << *ntaxa
              << " taxa: matrix not read\n";
    EndRun(1);
  }
  if (c == '\'') {
    name += '\'';
    // A doubled quote inside stands for one quote of the name (O''Brien) and
    // is kept doubled, as the label is written.
    for (c = std::getc(file); c != EOF; c = std::getc(file)) {
      if (c == '\'') {
        const int next = std::getc(file);
        if (next != '\'') {
          if (next != EOF) std::ungetc(next, file);
          break;
        }
        name += '\'';
      }
      name += (char)c;
    }
    if (c == EOF) {
      std::cout << "\n\n***\tThe quoted name of taxon " << *row
                << " has no closing quote before the end of the file: matrix not read\n";
      EndRun(1);
    }
    name += '\'';
    if (name.find_first_of("\r\n") != std::string::npos) {
      std::cout << "\n\n***\tThe quoted name of taxon " << *row << " runs over a line end ("
                << Excerpt(name) << "): matrix not read\n";
      EndRun(1);
    }
  } else {
    for (; !IsBlank(c) && c != EOF; c = std::getc(file)) {
      if (IsLineEnd(c)) {
        // The name has no cells after it: the line is the end of a row
        // wrapped onto it, or a row of a name alone.
        std::cout << "\n\n***\tThe line " << AfterRow(*row) << " holds " << Excerpt(name)
                  << " and no cells: a row wrapped onto the next line, or a name without cells, "
                     "is not read (write each row on one line): matrix not read\n";
        EndRun(1);
      }
      name += (char)c;
    }
    if (c == EOF) {
      std::cout << "\n\n***\tThe name of taxon " << *row
                << " runs into the end of the file: matrix not read\n";
      EndRun(1);
    }
  }

  LabelChange change = LabelChange::kNone;
  // A NUL byte ends the stored label: the name is taken up to it.
  const size_t nul = name.find('\0');
  if (nul != std::string::npos) {
    name.resize(nul);
    if (!name.empty() && name.front() == '\'' && (name.size() == 1 || name.back() != '\'')) {
      name += '\'';
    }
    std::cout << "\t\t***\tThe name of taxon " << *row << " holds a NUL byte: cut there to " << name
              << "\n";
    change = LabelChange::kCutAtNul;
  }
  char* label = taxon_labels[*row];
  if (name.size() <= kMaxName) {
    std::memcpy(label, name.c_str(), name.size() + 1);
    return change;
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
  return LabelChange::kShortened;
}

void DATA::CheckMatrixEnd(FILE* file) {
  int c = std::getc(file);
  for (;;) {
    while (IsBlank(c) || IsLineEnd(c)) c = std::getc(file);
    if (c != '[') break;
    for (int depth = 1; depth > 0 && (c = std::getc(file)) != EOF;) {
      depth += c == '[' ? 1 : c == ']' ? -1 : 0;
    }
    if (c != EOF) c = std::getc(file);
  }
  if (c == EOF || c == ';') return;
  std::string text;
  for (; c != EOF && !IsLineEnd(c) && text.size() < 64; c = std::getc(file)) text += (char)c;
  // A block closed without the matrix's own ';'.
  std::string word;
  for (char t : text) {
    if (IsBlank(t) || t == ';') break;
    word += (char)std::toupper((unsigned char)t);
  }
  if (word == "END" || word == "ENDBLOCK") return;
  std::cout << "\n\n***\tThe matrix holds more lines than its " << *ntaxa
            << " taxa: " << AfterRow(*ntaxa + 1) << " comes " << Excerpt(text)
            << " where the ';' that ends the matrix belongs (a row wrapped onto the next line, "
               "or NTAX too small): matrix not read\n";
  EndRun(1);
}

void DATA::RefuseEqualNames(const LabelChange* changes) const {
  // Names as NEXUS reads them: 'Homo sapiens' and Homo_sapiens are one
  // taxon, and a tree, an outgroup or a TAXLABELS list could not tell
  // their rows apart.
  std::unordered_map<std::string, int> row_of;
  row_of.reserve(static_cast<size_t>(*ntaxa));
  for (int row = 1; row <= *ntaxa; row++) {
    auto found = row_of.emplace(NexusNameAsRead(taxon_labels[row]), row);
    if (found.second) continue;
    const int first = found.first->second;
    std::cout << "\n\n***\tRows " << first << " (" << taxon_labels[first] << ") and " << row << " ("
              << taxon_labels[row] << ") of the matrix name the same taxon";
    for (int r : {first, row}) {
      if (changes[r] == LabelChange::kShortened) {
        std::cout << " (the name of row " << r << " was shortened to " << kMaxName
                  << " characters)";
      } else if (changes[r] == LabelChange::kCutAtNul) {
        std::cout << " (the name of row " << r << " was cut at a NUL byte)";
      }
    }
    std::cout << ": matrix not read\n";
    EndRun(1);
  }
}

bool DATA::CellStates(int c, unsigned long long& set) {
  if (cell_format.datatype == MatrixFormat::DataType::kStandard) {
    char text[2] = {(char)c, '\0'};
    int state = 0;
    if (!ChrToState(text, &state)) return false;
    set = 1ULL << state;
    return true;
  }
  const int upper = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
  set = cell_format.datatype == MatrixFormat::DataType::kNucleotide ? NucleotideStates(upper)
                                                                    : AminoAcidStates(upper);
  return set != 0;
}

bool DATA::IsMissingCell(int c) const {
  if (c == '?' || c == '-') return true;
  if (cell_format.datatype == MatrixFormat::DataType::kStandard) return false;
  return c == cell_format.missing || c == cell_format.gap;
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
  const bool match = cell_format.matchchar != 0 && c == cell_format.matchchar;
  if (matrix == nullptr || *row < 1 || *row > *ntaxa || *chr < 1 || *chr > *nchrs) {
    // Text that is no cell at all (such as the closing ';' of the matrix on
    // the last row's line) gets the conversion report.
    unsigned long long set = 0;
    if (!IsMissingCell(c) && c != '(' && c != '{' && !match && !CellStates(c, set)) {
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
  if (match) {
    if (*row == 1) {
      std::cout << "\n\n***\tThe first row of the matrix (" << taxon_labels[1] << ") holds the "
                << "MATCHCHAR " << Shown(c) << " in chr " << *chr
                << ": there is no first row to match: matrix not read\n";
      EndRun(1);
    }
    // The first row's cell with its mark (a polymorphic first row has set
    // the summary marks already).
    cell = matrix[1][*chr];
    polymorph[*row][*chr] = polymorph[1][*chr];
    return true;
  }
  if (IsMissingCell(c)) return true;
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
    unsigned long long set = 0;
    if (!CellStates(c, set)) StateError(c, *row, *chr);
    // N (nucleotides) and X (amino acids), every state of the alphabet,
    // are missing data as "?" is; an ambiguity code is an uncertain cell.
    const unsigned long long all = cell_format.datatype == MatrixFormat::DataType::kNucleotide
                                       ? NucleotideStates('N')
                                       : AminoAcidStates('X');
    cell = cell_format.datatype != MatrixFormat::DataType::kStandard && set == all ? 0 : set;
    return true;
  }
  // Blanks may stand between the states of a group, and one ',' with blanks
  // around it: "(0 1)", "{0, 1, 2}" and "(01)" are the same set.
  for (;;) {
    c = SkipBlanks(file);
    if (c == ',') c = SkipBlanks(file);
    if (c == closer) return true;
    if (c == EOF) StateError(c, *row, *chr);
    unsigned long long set = 0;
    if (!CellStates(c, set)) StateError(c, *row, *chr);
    cell |= set;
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
