/*
 * Turns a binary tree array into a GeneralTree by a recursive walk from the root, each call
 * appending one node and returning its number.
 */
#include "tree/GeneralTree.h"

#include "tree/NODE.h"
#include "tree/TreeStore.h"

namespace {

// Pre-order: the node, then its descendants left first; returns the number
// given to node in out.
int AddFromArrayMachine(NODE* node, const int* dates, GeneralTree& out) {
  // Addressed by number throughout, since the recursive calls grow out.nodes and may move its
  // elements.
  const int n = static_cast<int>(out.nodes.size());
  out.nodes.emplace_back();
  if (node->tip) {
    out.nodes[n].taxon = node->index;
    return n;
  }
  if (dates != nullptr) out.nodes[n].date = dates[node->index];
  NODE* kids[2] = {node->ldesc, node->rdesc};
  for (NODE* kid : kids) {
    // The fixed tip gets no node of its own.
    if (kid->tip && kid->fixed) {
      out.nodes[n].taxon = kid->index;
      continue;
    }
    const int k = AddFromArrayMachine(kid, dates, out);
    out.nodes[n].children.push_back(k);
  }
  return n;
}

}  // namespace

GeneralTree TreeFromArray(NODE* tree, int* ntaxa, const int* dates) {
  GeneralTree out;
  NODE* root = GetRoot(tree, ntaxa);
  if (root != nullptr) AddFromArrayMachine(root, dates, out);
  return out;
}
