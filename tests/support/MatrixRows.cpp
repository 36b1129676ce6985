/*
 * Builds a filled DATA object in two passes: each row of text is parsed into cells, a bit set of
 * states with a polymorphism flag, and the cells are then copied into the matrix, whose taxa and
 * characters count from 1. Numbers of states are made once the cells are in place, and the
 * stratigraphic step comes last, only when a character is designated.
 */
#include "tests/support/MatrixRows.h"

#include <stdexcept>

namespace testsupport {

namespace {

int SymbolState(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'Z') return 10 + (ch - 'A');
  throw std::invalid_argument("bad state symbol");
}

struct Cell {
  // Bit s stands for state s, and a missing cell keeps the empty set 0.
  unsigned long long set = 0;
  bool poly = false;
};

std::vector<Cell> ParseRow(const std::string& row) {
  std::vector<Cell> cells;
  for (size_t i = 0; i < row.size(); ++i) {
    Cell cell;
    char ch = row[i];
    if (ch == '?') {
    } else if (ch == '(' || ch == '{') {
      char close = (ch == '(') ? ')' : '}';
      cell.poly = (ch == '(');
      // Starts past the opening bracket and stops on the closing one, which the outer loop's ++i
      // then skips: "(01)" gives 1 | 2 = 3.
      for (++i; i < row.size() && row[i] != close; ++i) cell.set |= 1ULL << SymbolState(row[i]);
    } else {
      cell.set = 1ULL << SymbolState(ch);
    }
    cells.push_back(cell);
  }
  return cells;
}

}  // namespace

std::unique_ptr<DATA> MakeData(const std::vector<std::string>& rows, const std::vector<int>& types,
                               int strat_chr) {
  std::vector<std::vector<Cell>> cells;
  for (const std::string& r : rows) cells.push_back(ParseRow(r));
  int ntaxa = static_cast<int>(rows.size());
  // The first row sets the width, so there must be at least one row and none shorter than the
  // first.
  int nchrs = static_cast<int>(cells[0].size());
  auto data = std::make_unique<DATA>(ntaxa, nchrs);
  for (int c = 1; c <= nchrs; ++c)
    data->SetChrType(c, c - 1 < static_cast<int>(types.size()) ? types[c - 1] : 0);
  for (int t = 1; t <= ntaxa; ++t) {
    for (int c = 1; c <= nchrs; ++c) {
      data->SetMatrix(t, c, cells[t - 1][c - 1].set);
      if (cells[t - 1][c - 1].poly) data->SetPolymorph(t, c, true);
    }
  }
  data->MakeNStates();
  if (strat_chr > 0) {
    data->SetStratChr(strat_chr);
    data->has_strat = true;
    data->MakeStrat();
  }
  return data;
}

}  // namespace testsupport
