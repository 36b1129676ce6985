#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <string>

#include "data/DATA.h"
#include "util/RandomDraws.h"

namespace {

// Row number in a field of 3, a space, then the row's name right-aligned in
// a field of 20: "Node n" above the taxa, the label of a taxon, "Taxon n"
// for a taxon without one. zero_name names row 0, which holds no taxon.
void RowHeading(int row, int ntaxa, char** labels, int labels_rows, const char* zero_name) {
  std::string name;
  if (row > ntaxa) {
    name = "Node " + std::to_string(row);
  } else if (row == 0) {
    name = zero_name;
  } else if (labels != nullptr && row < labels_rows && labels[row][0] != '\0') {
    name = labels[row];
  } else {
    name = "Taxon " + std::to_string(row);
  }
  std::cout << std::setw(3) << row << " " << std::setw(20) << name;
}

// A space after every tenth item of a line.
inline void TenthSpace(int i) {
  if (i % 10 == 0) std::cout << " ";
}

// Rows first..end-1 of a table, one a line: the row's heading, gap, then
// cell(row, chr) of every character chr in turn, with a space after every
// tenth.
template <typename Cell>
void PrintRows(int first, int end, int ntaxa, int nchrs, char** labels, int labels_rows,
               const char* zero_name, const char* gap, Cell cell) {
  for (int i = first; i < end; i++) {
    RowHeading(i, ntaxa, labels, labels_rows, zero_name);
    std::cout << gap;
    for (int j = 1; j <= nchrs; j++) {
      std::cout << cell(i, j);
      TenthSpace(j);
    }
    std::cout << "\n";
  }
}

}  // namespace

// How a cell is written: the states 0..last_state, "?" when none of them is
// present (before the closing bracket or after it), and, with spaced_zero, a
// space after each state when the cell holds state 0 with another state.
struct CellStyle {
  int last_state;
  bool question_inside;
  bool spaced_zero;
};

static std::string RenderCell(const DATA& d, int row, int chr, const CellStyle& style) {
  std::string opener, closer;
  if (d.isUncertain(row, chr)) {
    opener = "{";
    closer = "}";
  } else if (d.GetPolymorph(row, chr)) {
    opener = "(";
    closer = ")";
  }
  unsigned long long set = *d.GetMatrix(row, chr);
  bool spaced = style.spaced_zero && (set & 1ULL) && (set & ~1ULL);
  std::string text = opener;
  bool wrote = false;
  for (int s = 0; s <= style.last_state; s++) {
    if (!d.HasState(row, chr, s)) continue;
    char symbol[2];
    const_cast<DATA&>(d).StateToChr(&s, symbol);
    text += symbol;
    if (spaced) text += " ";
    wrote = true;
  }
  if (style.question_inside) {
    if (!wrote) text += "?";
    text += closer;
  } else {
    text += closer;
    if (!wrote) text += "?";
  }
  return text;
}

void DATA::PrintMatrix() {
  CellStyle style{kMaxState, false, false};
  PrintRows(1, *ntaxa + 1, *ntaxa, *nchrs, taxon_labels, taxon_labels.rows(), "", "\t",
            [&](int i, int j) { return RenderCell(*this, i, j, style); });
}

void DATA::PrintFullMatrix() {
  CellStyle style{max_obs_state - 1, true, true};
  PrintRows(1, 2 * *ntaxa, *ntaxa, *nchrs, taxon_labels, taxon_labels.rows(), "", " ",
            [&](int i, int j) { return RenderCell(*this, i, j, style); });
}

void DATA::PrintSingleChr(int chr) {
  CellStyle style{kMaxState, true, false};
  for (int i = 1; i < 2 * *ntaxa; i++) {
    RowHeading(i, *ntaxa, taxon_labels, taxon_labels.rows(), "");
    std::cout << " " << RenderCell(*this, i, chr, style) << "\n";
  }
}

void DATA::PrintPolymorph() const {
  std::cout << "Polymorph:\n";
  PrintRows(0, 2 * *ntaxa, *ntaxa, *nchrs, taxon_labels, taxon_labels.rows(), "Summary", " ",
            [&](int i, int j) { return polymorph[i][j] ? 1 : 0; });
  std::cout << "\n";
}

void DATA::PrintNStatesPerTaxon() {
  std::cout << "NStatesPerTaxon:\n";
  PrintRows(0, 2 * *ntaxa, *ntaxa, *nchrs, taxon_labels, taxon_labels.rows(), "Row 0", " ",
            [&](int i, int j) { return getNumStates(i, j); });
  std::cout << "\n";
}

// One line: the title, then one value per character, the first in a field
// of the given width.
template <typename T>
static void PrintChrLine(const char* title, int width, const T* values, int nchrs) {
  std::cout << title;
  for (int j = 1; j <= nchrs; j++) {
    if (j == 1) std::cout << std::setw(width);
    std::cout << values[j];
    TenthSpace(j);
  }
  std::cout << "\n";
}

void DATA::PrintInclusion() const { PrintChrLine("Inclusion", 20, included_chrs.get(), *nchrs); }

void DATA::PrintInfChr() const { PrintChrLine("InfChr", 23, inf_chr.get(), *nchrs); }

void DATA::PrintNStates() const { PrintChrLine("NStates", 23, nstates.get(), *nchrs); }

// The pick floor(n * r / 2^31) + 1 of a draw r of the C generator (through
// the search's stream of draws, which continues it), 1..n.
static int Pick(int n) {
  long long r = random_draws::SearchDraw();
  int t = (int)((long long)n * r / 2147483648LL) + 1;
  return t > n ? n : t;
}

// The rows of a resampled matrix, made on the first resampling.
static void MakeBootRows(OwnedMatrix<unsigned long long>& boot, int ntaxa, int nchrs) {
  if (boot == nullptr) boot.Reset(ntaxa + 1, nchrs + 1);
}

void DATA::BootstrapMatrixByTaxa() {
  MakeBootRows(boot_matrix, *ntaxa, *nchrs);
  for (int i = 1; i <= *ntaxa; i++) {
    int t = Pick(*ntaxa);
    for (int j = 1; j <= *nchrs; j++) boot_matrix[i][j] = matrix[t][j];
  }
}

void DATA::BootstrapMatrixByChrs() {
  MakeBootRows(boot_matrix, *ntaxa, *nchrs);
  for (int i = 1; i <= *nchrs; i++) {
    int c = Pick(*nchrs);
    for (int j = 1; j <= *ntaxa; j++) boot_matrix[j][i] = matrix[j][c];
  }
}
