/*
 * Builds tree arrays for tests from text or from lists of joins. MakeTree sets only the descendant
 * links of each join, then clears the root's upward links and has GetAncs derive the others, so
 * joins below the root may come in any order.
 */
#include "tests/support/TestTree.h"

#include "tests/support/TreeText.h"
#include "tree/TreeStore.h"

namespace testsupport {

NODE* TestTree::root() { return GetRoot(nodes.get(), &n); }

TestTree::TestTree(int n, const std::string& text) : n(n), nodes(n) { BuildTree(nodes, n, text); }

TestTree FreshTree(int n) { return TestTree(n, OwnedTree(n)); }

TestTree MakeTree(int n, const std::vector<Join>& joins) {
  TestTree tree = FreshTree(n);
  for (const Join& j : joins) {
    tree[j.node].ldesc = &tree[j.left];
    tree[j.node].rdesc = &tree[j.right];
  }
  // Without joins there is no front() to take as root.
  if (joins.empty()) return tree;
  NODE* root = &tree[joins.front().node];
  root->anc = nullptr;
  root->sister = nullptr;
  GetAncs(root);
  return tree;
}

std::vector<int> FixedTips(NODE* tree, int n) {
  std::vector<int> fixed;
  for (int t = 1; t <= n; ++t) {
    if (tree[t].fixed) fixed.push_back(t);
  }
  return fixed;
}

TestTree LadderTree(int n, bool deep_left) {
  std::vector<Join> joins;
  for (int k = 1; k <= n - 1; ++k) {
    // The last join takes tip n where the others take the next slot: with n = 4, slot 5 joins 1
    // and 6, slot 6 joins 2 and 7, slot 7 joins 3 and 4.
    const int below = k == n - 1 ? n : n + k + 1;
    joins.push_back(deep_left ? Join{n + k, below, k} : Join{n + k, k, below});
  }
  return MakeTree(n, joins);
}

}  // namespace testsupport
