#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tree/NODE.h"
#include "tree/OwnedTree.h"

namespace testsupport {

// A tree array of n taxa that a test owns; it converts to the NODE* the tree
// operations take.
struct TestTree {
  TestTree(int n, OwnedTree nodes) : n(n), nodes(std::move(nodes)) {}
  // The tree of a nested description such as "((1,2*),3)" (see
  // TreeText.h: '*' fixes a tip, internal slots in pre-order from n+1).
  TestTree(int n, const std::string& text);
  int n;
  OwnedTree nodes;
  NODE* get() const { return nodes.get(); }
  operator NODE*() const { return nodes.get(); }
  NODE& operator[](int i) { return nodes[i]; }
  // The root (GetRoot of the array).
  NODE* root();
};

// A fresh array of n taxa.
TestTree FreshTree(int n);

// One internal node of a tree: node = (left, right), by slot.
struct Join {
  int node;
  int left;
  int right;
};

// A fresh array of n taxa with the given internal joins; the first join is
// the root. anc and sister are derived.
TestTree MakeTree(int n, const std::vector<Join>& joins);

// The fixed tips of a tree array of n taxa, in taxon order.
std::vector<int> FixedTips(NODE* tree, int n);

// A ladder of n taxa (n >= 2), its clades nested n-1 deep: slot n+1 is the
// root and each slot n+k joins tip k with slot n+k+1 (the last joins taxa
// n-1 and n), (1,(2,(3,...(n-1,n)))); with deep_left the nested side is
// the ldesc, ((((1,2),3),...),n).
TestTree LadderTree(int n, bool deep_left = false);

}  // namespace testsupport
