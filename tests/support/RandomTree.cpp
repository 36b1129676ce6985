/*
 * Grows a tree from the tips upward in a pool of clades without a parent, then has GetAncs derive
 * the upward links.
 */
#include "tests/support/RandomTree.h"

#include <cstdlib>
#include <vector>

#include "tree/TreeStore.h"

namespace testsupport {

void MakeRandomTree(NODE* nodes, int ntaxa) {
  std::vector<NODE*> pool;
  for (int t = 1; t <= ntaxa; ++t) {
    nodes[t].ldesc = nodes[t].rdesc = nullptr;
    nodes[t].fixed = false;
    pool.push_back(&nodes[t]);
  }
  // n tips take n-1 joins: with 4 taxa, slots 7, 6 and 5.
  int next = 2 * ntaxa - 1;
  while (pool.size() > 1) {
    size_t i = std::rand() % pool.size();
    NODE* a = pool[i];
    pool.erase(pool.begin() + i);
    // The first pick has left the pool, so no clade joins itself.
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

}  // namespace testsupport
