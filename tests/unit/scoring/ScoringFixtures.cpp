/*
 * Builds scoring input from short strings. Rows of cells pass through ParseRow into plain records
 * before they reach a DATA matrix, because the number of characters must be known when DATA is
 * made. Trees are arrays of nodes linked from the children up, either parsed from text or joined
 * at random. Both ways clear the root's anc and sister before they call GetAncs.
 */
#include "ScoringFixtures.h"

#include <cstdlib>
#include <stdexcept>

#include "tree/TreeStore.h"

namespace scoring_test {

namespace {

// Letters carry on after the digits, so 'A' is 10 and 'Z' is 35; other symbols, lower case
// included, throw.
int SymbolState(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'Z') return 10 + (ch - 'A');
  throw std::invalid_argument("bad state symbol");
}

struct Cell {
  unsigned long long set = 0;
  bool poly = false;
};

std::vector<Cell> ParseRow(const std::string& row) {
  std::vector<Cell> cells;
  for (size_t i = 0; i < row.size(); ++i) {
    Cell cell;
    char ch = row[i];
    // Missing data stays an empty set with no polymorphic flag.
    if (ch == '?') {
    } else if (ch == '(' || ch == '{') {
      char close = (ch == '(') ? ')' : '}';
      cell.poly = (ch == '(');
      // The loop stops on the closing bracket and the outer ++i steps past it, so "(01)" yields
      // one cell with set 1 + 2 = 3.
      for (++i; i < row.size() && row[i] != close; ++i)
        cell.set |= 1ULL << SymbolState(row[i]);
    } else {
      cell.set = 1ULL << SymbolState(ch);
    }
    cells.push_back(cell);
  }
  return cells;
}

struct Parser {
  const std::string& text;
  NODE* nodes;
  size_t pos = 0;
  int next_internal;

  NODE* Parse() {
    if (text[pos] == '(') {
      ++pos;
      // The slot is taken before the children are parsed, which gives the pre-order numbers: in
      // "((1,2),3)" the root is 4 and (1,2) is 5.
      NODE* node = &nodes[next_internal++];
      node->ldesc = Parse();
      ++pos;  // ','
      node->rdesc = Parse();
      ++pos;  // ')'
      return node;
    }
    int t = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
      t = 10 * t + (text[pos++] - '0');
    NODE* tip = &nodes[t];
    if (pos < text.size() && text[pos] == '*') {
      tip->fixed = true;
      ++pos;
    }
    return tip;
  }
};

}  // namespace

std::unique_ptr<DATA> MakeData(const std::vector<std::string>& rows,
                               const std::vector<int>& types, int strat_chr) {
  std::vector<std::vector<Cell>> cells;
  for (const std::string& r : rows) cells.push_back(ParseRow(r));
  int ntaxa = static_cast<int>(rows.size());
  // The first row sets the width, so there must be at least one row, and later rows need at least
  // as many cells.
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

TestTree::TestTree(int n, const std::string& text) : ntaxa(n) {
  nodes = GetInitializedTree(&ntaxa);
  Parser parser{text, nodes, 0, ntaxa + 1};
  NODE* root = parser.Parse();
  root->anc = nullptr;
  root->sister = nullptr;
  GetAncs(root);
}

TestTree::~TestTree() { delete[] nodes; }

NODE* TestTree::Root() { return GetRoot(nodes, &ntaxa); }

void MakeRandomTree(NODE* nodes, int ntaxa) {
  // Join random pairs of the remaining clades until one is left; the last
  // join, the root, takes slot ntaxa+1.
  std::vector<NODE*> pool;
  for (int t = 1; t <= ntaxa; ++t) {
    nodes[t].ldesc = nodes[t].rdesc = nullptr;
    nodes[t].fixed = false;
    pool.push_back(&nodes[t]);
  }
  // Slots are handed out downwards: 4 taxa use 7, 6 and 5.
  int next = 2 * ntaxa - 1;
  while (pool.size() > 1) {
    size_t i = std::rand() % pool.size();
    NODE* a = pool[i];
    // Taking the first clade out before the second draw keeps it from being joined to itself.
    pool.erase(pool.begin() + i);
    size_t j = std::rand() % pool.size();
    NODE* b = pool[j];
    pool.erase(pool.begin() + j);
    NODE* node = &nodes[next--];
    node->ldesc = a;
    node->rdesc = b;
    node->fixed = false;
    pool.push_back(node);
  }
  NODE* root = pool[0];
  root->anc = nullptr;
  root->sister = nullptr;
  GetAncs(root);
}

}  // namespace scoring_test
