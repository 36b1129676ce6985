#include "tree/Cube.h"

#include <cstring>
#include <iostream>

#include "tree/TreeStore.h"
#include "util/Alloc.h"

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

bool CompareCubes(bool** a, bool** b, int* ntaxa) {
  const int n = *ntaxa;
  const int last = 2 * n - 1;
  const std::size_t width = static_cast<std::size_t>(n) * sizeof(bool);
  for (int i = last; i > n; --i) {
    const bool* row = a[i] + 1;
    // Trees in canonical form that share a topology mostly share numbering
    // too, so the row of the same number is the likeliest match.
    bool found = std::memcmp(row, b[i] + 1, width) == 0;
    for (int j = last; !found && j > n; --j)
      found = j != i && std::memcmp(row, b[j] + 1, width) == 0;
    if (!found) return false;
  }
  return true;
}

int CountTopologies(NODE** list, int* count, int* ntaxa) {
  const int rows = 2 * *ntaxa;
  const int cols = *ntaxa + 1;
  bool** a = bmatrix(rows, cols);
  bool** b = bmatrix(rows, cols);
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
  free_matrix(a, rows);
  free_matrix(b, rows);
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
  bool** ca = bmatrix(rows, cols);
  bool** cb = bmatrix(rows, cols);
  AddTreeToCube(a, ca, ntaxa);
  AddTreeToCube(b, cb, ntaxa);
  const bool same = CompareCubes(ca, cb, ntaxa);
  free_matrix(ca, rows);
  free_matrix(cb, rows);
  return same;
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
