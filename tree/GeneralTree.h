#pragma once

#include <vector>

class NODE;

// A rooted tree whose nodes may have any number of children, for the
// consensus trees and the pictures. Node 0 is the root. A tip has a taxon
// and no children; an internal node may carry the taxon that stands as the
// ancestor of the clade of its children (a fixed tip of a search tree).
struct GeneralTree {
  struct Node {
    int taxon = 0;              // tip taxon, or ancestor taxon; 0 for none
    std::vector<int> children;  // node numbers, in drawing order
    int date = -1;              // internal nodes: interval of the node, -1 undated
    int support = -1;           // consensus: percentage of trees with the clade
  };
  std::vector<Node> nodes;

  bool IsTip(int n) const { return nodes[n].children.empty(); }
};

// The tree held in a tree array of *ntaxa taxa, from its root, left
// descendant first. A node with a fixed tip becomes a node carrying that
// taxon with the other descendant as its only child. dates, when given, is
// indexed by tree array slot (the DATA interval rows after a dating) and
// gives the internal nodes' dates.
GeneralTree TreeFromArray(NODE* tree, int* ntaxa, const int* dates = nullptr);
