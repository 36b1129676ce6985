#include "analysis/TreeBalance.h"

#include <cstdlib>

#include "tree/Cube.h"
#include "tree/NODE.h"
#include "tree/TreeStore.h"
#include "util/OwnedMatrix.h"
#include "util/OwnedVector.h"

void CladeRichnessMachine(NODE* node, int* size, float& sum) {
  NODE* l = node->ldesc;
  NODE* r = node->rdesc;
  if (!l->tip) CladeRichnessMachine(l, size, sum);
  if (!r->tip) CladeRichnessMachine(r, size, sum);
  int sl = size[l->index];
  int sr = size[r->index];
  size[node->index] = sl + sr;
  sum += static_cast<float>(std::abs(sl - sr));
}

// Trees of fewer than three taxa cannot be unbalanced (the largest possible
// sum is 0): their index is 0.0.
float CollessTreeBalance(NODE* tree, int* ntaxa) {
  int n = *ntaxa;
  // (n-1)(n-2) passes the int range from 46342 taxa on.
  const long long limit = (static_cast<long long>(n - 1) * (n - 2)) / 2;
  NODE* root = GetRoot(tree, ntaxa);
  if (limit <= 0 || !root || root->tip) return 0.0f;
  OwnedVector<int> size(2 * n);
  for (int i = 1; i <= n; ++i) size[i] = 1;
  float sum = 0.0f;
  CladeRichnessMachine(root, size, sum);
  return sum / static_cast<float>(limit);
}

// A tree of two or fewer taxa has no clade besides its root: the index is
// 0.0 there rather than a division by zero.
float ConsensusForkIndex(NODE* a, NODE* b, int* ntaxa) {
  int n = *ntaxa;
  if (n <= 2) return 0.0f;
  OwnedMatrix<bool> ca(2 * n, n + 1);
  OwnedMatrix<bool> cb(2 * n, n + 1);
  AddTreeToCube(a, ca, ntaxa);
  AddTreeToCube(b, cb, ntaxa);
  int root_a = GetRoot(a, ntaxa)->index;
  int root_b = GetRoot(b, ntaxa)->index;
  int count = 0;
  for (int i = n + 1; i <= 2 * n - 1; ++i) {
    if (i == root_a) continue;
    for (int j = n + 1; j <= 2 * n - 1; ++j) {
      if (j == root_b) continue;
      bool same = true;
      for (int t = 1; t <= n && same; ++t) same = ca[i][t] == cb[j][t];
      if (same) {
        ++count;
        break;
      }
    }
  }
  return static_cast<float>(count) / (static_cast<float>(n) - 2.0f);
}
