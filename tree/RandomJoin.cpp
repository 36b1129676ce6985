/*
 * Builds a random binary tree by repeatedly joining two lineages from a pool, then derives the
 * upward links in one pass; the tip flags must already be set.
 */
#include "tree/RandomJoin.h"

#include <cstddef>
#include <vector>

#include "tree/NODE.h"
#include "tree/TreeStore.h"

void MakeRandomJoinTree(NODE* tree, int ntaxa, const std::function<int(int)>& below) {
  std::vector<NODE*> pool;
  for (int t = 1; t <= ntaxa; ++t) {
    tree[t].ldesc = tree[t].rdesc = nullptr;
    tree[t].fixed = false;
    pool.push_back(&tree[t]);
  }
  int next = 2 * ntaxa - 1;
  auto take = [&] {
    const std::size_t i = static_cast<std::size_t>(below(static_cast<int>(pool.size())));
    NODE* node = pool[i];
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(i));
    return node;
  };
  while (pool.size() > 1) {
    NODE* a = take();
    NODE* b = take();
    NODE* node = &tree[next--];
    node->ldesc = a;
    node->rdesc = b;
    node->fixed = false;
    pool.push_back(node);
  }
  NODE* root = pool[0];
  // GetAncs sets links only below the node given, and GetRoot stops at a null anc.
  root->anc = nullptr;
  root->sister = nullptr;
  GetAncs(root);
}
