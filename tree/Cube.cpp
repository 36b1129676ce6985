#include "tree/Cube.h"

#include <cstdint>
#include <cstring>
#include <iostream>
#include <vector>

#include "tree/TreeStore.h"
#include "util/OwnedMatrix.h"

void AddToCubeMachine(NODE* node, bool** cube, int* ntaxa) {
  NODE* l = node->ldesc;
  NODE* r = node->rdesc;
  if (!l->tip) AddToCubeMachine(l, cube, ntaxa);
  if (!r->tip) AddToCubeMachine(r, cube, ntaxa);
  const int n = *ntaxa;
  bool* row = cube[node->index];
  const bool* lrow = cube[l->index];
  const bool* rrow = cube[r->index];
  // Plain | on the 0/1 cells lets the compiler work on whole words.
  for (int t = 1; t <= n; ++t) row[t] = lrow[t] | rrow[t];
}

void AddTreeToCube(NODE* tree, bool** cube, int* ntaxa) {
  const int n = *ntaxa;
  for (int t = 1; t <= n; ++t) cube[t][t] = true;
  NODE* root = GetRoot(tree, ntaxa);
  if (root != nullptr && !root->tip) AddToCubeMachine(root, cube, ntaxa);
}

namespace {

// The cells of a row's first eight taxa (fewer when there are fewer) as one
// word. Rows that differ mostly differ there, so one word comparison tells
// them apart without a call.
inline uint64_t RowHead(const bool* row, std::size_t head) {
  uint64_t word = 0;
  std::memcpy(&word, row + 1, head);
  return word;
}

}  // namespace

bool CompareCubes(bool** a, bool** b, int* ntaxa) {
  const int n = *ntaxa;
  const int last = 2 * n - 1;
  if (last <= n) return true;
  const std::size_t width = static_cast<std::size_t>(n) * sizeof(bool);
  const std::size_t head = width < sizeof(uint64_t) ? width : sizeof(uint64_t);
  const std::size_t rest = width - head;
  // Heads of b's internal rows, on the stack for trees of usual size.
  uint64_t small[256];
  std::vector<uint64_t> large;
  uint64_t* heads = small;
  if (n - 1 > 256) {
    large.resize(n - 1);
    heads = large.data();
  }
  for (int j = n + 1; j <= last; ++j) heads[j - n - 1] = RowHead(b[j], head);
  auto same = [&](const bool* row, uint64_t row_head, int j) {
    return heads[j - n - 1] == row_head &&
           (rest == 0 || std::memcmp(row + 1 + head, b[j] + 1 + head, rest) == 0);
  };
  for (int i = last; i > n; --i) {
    const bool* row = a[i];
    const uint64_t row_head = RowHead(row, head);
    // Trees in canonical form that share a topology mostly share numbering
    // too, so the row of the same number is the likeliest match.
    bool found = same(row, row_head, i);
    for (int j = last; !found && j > n; --j) found = j != i && same(row, row_head, j);
    if (!found) return false;
  }
  return true;
}

int CountTopologies(NODE** list, int* count, int* ntaxa) {
  const int rows = 2 * *ntaxa;
  const int cols = *ntaxa + 1;
  OwnedMatrix<bool> a(rows, cols);
  OwnedMatrix<bool> b(rows, cols);
  int result = 1;
  for (int i = 2; i <= *count; ++i) {
    AddTreeToCube(list[i], a, ntaxa);
    bool seen = false;
    for (int j = 1; j < i && !seen; ++j) {
      AddTreeToCube(list[j], b, ntaxa);
      seen = CompareCubes(a, b, ntaxa);
    }
    if (!seen) ++result;
  }
  return result;
}

bool CompareAncs(NODE* a, NODE* b, int* ntaxa) {
  for (int t = 1; t <= *ntaxa; ++t)
    if (a[t].fixed != b[t].fixed) return false;
  return true;
}

bool CompareTopologies(NODE* a, NODE* b, int* ntaxa) {
  const int rows = 2 * *ntaxa;
  const int cols = *ntaxa + 1;
  OwnedMatrix<bool> ca(rows, cols);
  OwnedMatrix<bool> cb(rows, cols);
  AddTreeToCube(a, ca, ntaxa);
  AddTreeToCube(b, cb, ntaxa);
  return CompareCubes(ca, cb, ntaxa);
}

void PrintCube(bool** cube, int* ntaxa) {
  const int n = *ntaxa;
  for (int r = n + 1; r <= 2 * n - 1; ++r) {
    std::cout << "Node " << r << "\t";
    for (int t = 1; t <= n; ++t) std::cout << (cube[r][t] ? '1' : '0');
    std::cout << "\n";
  }
  std::cout << "\n";
}
