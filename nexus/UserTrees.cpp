/*
 * Keeps the list of user trees and answers questions about it: which clades a named tree has, and
 * how many taxa a tree array was built for. Binary trees stand in the slots of usertrees from 1,
 * while trees with polytomies survive only as ready clade lists, so a lookup by name tries the
 * list first and those second. Names are counted from 0, one behind the slots.
 */
#include "nexus/UserTrees.h"

#include <algorithm>
#include <cctype>
#include <cstddef>

#include "tree/NODE.h"
#include "tree/TreeStore.h"

NODE** usertrees = nullptr;
int n_starttrees = 0;
std::vector<UnresolvedTree> unresolved_usertrees;
std::vector<std::string> usertree_names;

namespace {

// Post-order: the taxa below node into taxa; every internal node but the
// resolving ones (and the root, which the caller leaves out) into clades.
void CladesMachine(NODE* node, const std::vector<int>& resolved, std::vector<int>& taxa,
                   std::vector<std::vector<int>>& clades, bool is_root) {
  if (node->tip) {
    taxa.push_back(node->index);
    return;
  }
  std::vector<int> below;
  CladesMachine(node->ldesc, resolved, below, clades, false);
  CladesMachine(node->rdesc, resolved, below, clades, false);
  // A node made to resolve a polytomy is not recorded, but its taxa still pass up. If (1,2,3) was
  // resolved as ((1,2),3), the node of 1 and 2 is in resolved and only 1, 2, 3 below the outer
  // node becomes a clade.
  const bool made = std::find(resolved.begin(), resolved.end(), node->index) != resolved.end();
  if (!is_root && !made) {
    clades.push_back(below);
    std::sort(clades.back().begin(), clades.back().end());
  }
  taxa.insert(taxa.end(), below.begin(), below.end());
}

}  // namespace

std::vector<std::vector<int>> UnresolvedClades(NODE* tree, int ntaxa,
                                               const std::vector<int>& resolved) {
  std::vector<std::vector<int>> clades;
  std::vector<int> taxa;
  NODE* root = GetRoot(tree, &ntaxa);
  if (root != nullptr) CladesMachine(root, resolved, taxa, clades, true);
  return clades;
}

void ReleaseUserTrees() {
  FreeTreeList(usertrees, &n_starttrees);
  usertrees = nullptr;
  n_starttrees = 0;
  unresolved_usertrees.clear();
  usertree_names.clear();
}

namespace {

bool SameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

bool UserTreeClades(const std::string& name, int ntaxa, std::vector<std::vector<int>>& clades) {
  for (std::size_t k = 0; k < usertree_names.size(); ++k) {
    const int slot = static_cast<int>(k) + 1;
    // The bounds are tested before the name, so a name whose slot lies beyond the list never leads
    // to a read of usertrees.
    if (usertrees == nullptr || slot > n_starttrees || !SameName(usertree_names[k], name)) continue;
    clades = UnresolvedClades(usertrees[slot], ntaxa, {});
    return true;
  }
  for (const UnresolvedTree& u : unresolved_usertrees) {
    if (!SameName(u.tree_name, name)) continue;
    clades = u.clades;
    return true;
  }
  return false;
}

int UserTreeTaxa(NODE* tree) {
  NODE* node = &tree[1];
  while (node->anc != nullptr) node = node->anc;
  // With ten taxa the climb ends at slot 11, which gives 10.
  return node->index - 1;
}

void ReplaceTreeList(NODE**& list, int* count, const std::vector<NODE*>& trees, int* ntaxa) {
  // Must run while *count still holds the number of the old trees; the new number is stored last.
  FreeTreeList(list, count);
  int n = static_cast<int>(trees.size());
  list = AllocateTreeList(&n, ntaxa);
  for (int k = 1; k <= n; ++k) {
    // The slot's own allocated array goes first, or it would leak when the pointer is overwritten.
    delete[] list[k];
    list[k] = trees[static_cast<std::size_t>(k) - 1];
  }
  *count = n;
}
