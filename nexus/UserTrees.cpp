#include "nexus/UserTrees.h"

#include "tree/NODE.h"
#include "tree/TreeStore.h"

NODE** usertrees = nullptr;
int n_starttrees = 0;

void ReleaseUserTrees() {
  FreeTreeList(usertrees, &n_starttrees);
  usertrees = nullptr;
  n_starttrees = 0;
}

int UserTreeTaxa(NODE* tree) {
  NODE* node = &tree[1];
  while (node->anc != nullptr) node = node->anc;
  return node->index - 1;
}
