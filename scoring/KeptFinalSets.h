#pragma once

#include <vector>

class DATA;
class NODE;

// What ParsimonyClass::RefreshFullFS needs to bring the final sets of a tree
// up to date after some of its tips were fixed or unfixed, without redoing
// every node: the tree's shape and ancestor rule at each internal node as
// they were when the final sets were made, and the down-pass sets of the
// plain unordered characters (the final sets replace them in the working
// rows). Indexed by node number; rows are nchrs+1 sets wide.
struct KeptFinalSets {
  // True while the working rows hold the final sets this record describes
  // (cleared by every ParsimonyClass operation that writes the rows).
  bool valid = false;
  NODE* tree = nullptr;
  const DATA* data = nullptr;
  const void* matrix = nullptr;
  int ntaxa = 0;
  int nchrs = 0;
  int root = 0;
  // Internal nodes in post-order.
  std::vector<int> order;
  // Per node: descendants, ancestor (-1 at the root), and the ancestor rule
  // used: whether a descendant is fixed, and which one stands first.
  std::vector<int> ldesc;
  std::vector<int> rdesc;
  std::vector<int> anc;
  std::vector<unsigned char> fixed;
  std::vector<int> first;
  // Plain unordered characters (updated node by node) and the other
  // morphological ones (ordered, unordered with polymorphic taxa), which are
  // made afresh whenever a mark changes.
  std::vector<int> unord;
  std::vector<int> others;
  // Down-pass sets of the internal nodes, (2*ntaxa) rows of nchrs+1.
  std::vector<unsigned long long> down;
  // Work flags of one refresh, per node.
  std::vector<unsigned char> down_changed;
  std::vector<unsigned char> final_changed;
  std::vector<unsigned char> dirty;
};
