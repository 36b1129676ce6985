/*
 * Holds the user tree list and finds a tree's taxon count.
 */
#include "driver/UserTrees.h"

#include "tree/NODE.h"

NODE** usertrees = nullptr;
int n_starttrees = 0;

int UserTreeTaxa(NODE* tree) {
  NODE* node = &tree[1];
  while (node->anc != nullptr) node = node->anc;
  // The root is numbered just after the tips: index 9 means 8 taxa.
  return node->index - 1;
}
