/*
 * Builds random trees and turns trees into text or taxon sets that tests can compare. The readers
 * start from GetRoot and follow ldesc and rdesc through PreOrder, so they see what is linked to
 * the root, not what merely lies in the array. TaxonSets works over that order backwards and feeds
 * both clade functions and the size check of CanonicalFormFaults. Sets have n+1 places with place
 * 0 unused, so that a taxon number is its own index.
 */
#include "TreeFixtures.h"

#include <algorithm>
#include <iostream>
#include <sstream>

#include "tree/TreeStore.h"

namespace treetest {

namespace {

TreeArray Fresh(int n) { return testsupport::FreshTree(n); }

// Nodes reachable from the root in pre-order (left clade first).
std::vector<NODE*> PreOrder(NODE* root) {
  // The links must hold no cycle, or the walk would not end. A node that hangs in two places is
  // listed twice, and CanonicalFormFaults counts on that to report it.
  std::vector<NODE*> order;
  std::vector<NODE*> stack{root};
  while (!stack.empty()) {
    NODE* node = stack.back();
    stack.pop_back();
    order.push_back(node);
    if (!node->tip) {
      // The stack gives back the last one pushed, so the right side goes in first.
      stack.push_back(node->rdesc);
      stack.push_back(node->ldesc);
    }
  }
  return order;
}

// Taxon set of every reachable node, by slot.
std::vector<std::vector<bool>> TaxonSets(NODE* tree, int n) {
  std::vector<std::vector<bool>> sets(2 * n, std::vector<bool>(n + 1, false));
  std::vector<NODE*> order = PreOrder(GetRoot(tree, &n));
  // Pre-order puts a node before its descendants, so going backwards finds both descendant sets
  // finished when their union is taken.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    NODE* node = *it;
    std::vector<bool>& set = sets[node->index];
    if (node->tip) {
      set[node->index] = true;
      continue;
    }
    for (int t = 1; t <= n; ++t)
      set[t] = sets[node->ldesc->index][t] || sets[node->rdesc->index][t];
  }
  return sets;
}

int Count(const std::vector<bool>& set) {
  return static_cast<int>(std::count(set.begin(), set.end(), true));
}

}  // namespace

// Grows the tree by adding one taxon at a time on a randomly chosen branch. Needs n of at least 2,
// since the first join takes two taxa. The same generator state gives the same tree, as long as
// the order of the draws is kept.
TreeArray RandomTree(int n, std::mt19937& rng, bool fix_some) {
  TreeArray tree = Fresh(n);
  std::vector<int> taxa(n), slots(n - 1);
  for (int i = 0; i < n; ++i) taxa[i] = i + 1;
  for (int i = 0; i < n - 1; ++i) slots[i] = n + 1 + i;
  std::shuffle(taxa.begin(), taxa.end(), rng);
  std::shuffle(slots.begin(), slots.end(), rng);
  auto coin = [&rng]() { return std::uniform_int_distribution<int>(0, 1)(rng) == 1; };
  // Leaves sister unset; GetAncs has to run before the fixing step below reads it.
  auto join = [&](NODE* q, NODE* a, NODE* b) {
    if (coin()) std::swap(a, b);
    q->ldesc = a;
    q->rdesc = b;
    a->anc = q;
    b->anc = q;
  };
  NODE* root = &tree[slots[0]];
  join(root, &tree[taxa[0]], &tree[taxa[1]]);
  std::vector<NODE*> placed{root, &tree[taxa[0]], &tree[taxa[1]]};
  for (int k = 2; k < n; ++k) {
    // At step k there are 2k-1 nodes to choose from, each standing for the branch above it. For
    // the root that means a new root over the whole tree.
    NODE* x = placed[std::uniform_int_distribution<size_t>(0, placed.size() - 1)(rng)];
    NODE* q = &tree[slots[k - 1]];
    // Read before join, which overwrites x->anc with q.
    NODE* parent = x->anc;
    if (parent == nullptr) {
      root = q;
    } else if (parent->ldesc == x) {
      parent->ldesc = q;
    } else {
      parent->rdesc = q;
    }
    q->anc = parent;
    join(q, x, &tree[taxa[k]]);
    placed.push_back(q);
    placed.push_back(&tree[taxa[k]]);
  }
  root->anc = nullptr;
  root->sister = nullptr;
  GetAncs(root);
  if (fix_some) {
    for (int t = 1; t <= n; ++t) {
      NODE& tip = tree[t];
      // A tip is passed over when its sister is already fixed, so this loop does not fix both tips
      // of a cherry. The others are fixed with a chance of one in three.
      bool sister_fixed = tip.sister != nullptr && tip.sister->fixed;
      if (!sister_fixed && std::uniform_int_distribution<int>(0, 2)(rng) == 0) tip.Fix();
    }
  }
  return tree;
}

std::string Joins(NODE* tree, int n) {
  std::vector<NODE*> internal;
  for (NODE* node : PreOrder(GetRoot(tree, &n)))
    if (!node->tip) internal.push_back(node);
  std::sort(internal.begin(), internal.end(), [](NODE* a, NODE* b) { return a->index < b->index; });
  std::string out;
  for (NODE* node : internal) {
    if (!out.empty()) out += ' ';
    out += std::to_string(node->index) + "=(" + std::to_string(node->ldesc->index) + "," +
           std::to_string(node->rdesc->index) + ")";
  }
  return out;
}

// The root's full set is included. Slot numbers and left or right order leave no trace, so equal
// results mean the same rooted shape.
std::set<std::vector<bool>> Clades(NODE* tree, int n) {
  std::vector<std::vector<bool>> sets = TaxonSets(tree, n);
  std::set<std::vector<bool>> clades;
  for (NODE* node : PreOrder(GetRoot(tree, &n)))
    if (!node->tip) clades.insert(sets[node->index]);
  return clades;
}

// Takes the side of each branch without taxon 1 and keeps those of two or more taxa. For
// ((1,2),(3,4)), {1,2} turns into {3,4}, {1} into {2,3,4}, and {2} is dropped. The two branches at
// the root are one split, which the set holds once.
std::set<std::vector<bool>> CladesRootedAtTaxonOne(NODE* tree, int n) {
  std::vector<std::vector<bool>> sets = TaxonSets(tree, n);
  std::vector<bool> all(n + 1, true);
  all[0] = false;
  std::set<std::vector<bool>> clades{all};
  for (NODE* node : PreOrder(GetRoot(tree, &n))) {
    if (node->anc == nullptr) continue;
    std::vector<bool> side = sets[node->index];
    if (side[1]) {
      // Starts at 1 so that place 0 stays false and Count is not one too high.
      for (int t = 1; t <= n; ++t) side[t] = !side[t];
    }
    if (Count(side) >= 2) clades.insert(side);
  }
  return clades;
}

// Gathers the faults it meets instead of stopping at the first, so a failed test shows them
// together.
std::string CanonicalFormFaults(NODE* tree, int n) {
  std::ostringstream faults;
  NODE* root = GetRoot(tree, &n);
  if (root != &tree[n + 1]) faults << "root is slot " << root->index << "; ";
  if (root->anc != nullptr) faults << "root has an ancestor; ";
  std::vector<std::vector<bool>> sets = TaxonSets(tree, n);
  std::vector<int> seen(2 * n, 0);
  int next_internal = n + 1;
  for (NODE* node : PreOrder(root)) {
    const int i = node->index;
    if (node != &tree[i]) faults << "slot and index differ at " << i << "; ";
    if (++seen[i] > 1) faults << "node " << i << " reached twice; ";
    if (node->tip != (i >= 1 && i <= n)) faults << "tip flag wrong at " << i << "; ";
    if (node->tip) continue;
    // Internal slots must rise by one in the order of the walk, starting with the root at n+1.
    if (i != next_internal) faults << "node " << i << " out of pre-order; ";
    ++next_internal;
    if (node->fixed) faults << "internal node " << i << " fixed; ";
    NODE* l = node->ldesc;
    NODE* r = node->rdesc;
    if (l->anc != node || r->anc != node) faults << "anc wrong below " << i << "; ";
    if (l->sister != r || r->sister != l) faults << "sister wrong below " << i << "; ";
    // Equal sizes pass in either order. Tips beside internal nodes and pairs of tips have their
    // own rules below.
    if (!l->tip && !r->tip && Count(sets[l->index]) > Count(sets[r->index]))
      faults << "larger clade on the left at " << i << "; ";
    if (!l->tip && r->tip) faults << "tip right of an internal node at " << i << "; ";
    if (l->tip && r->tip && l->index > r->index) faults << "cherry out of order at " << i << "; ";
  }
  // The walk cannot see slots that are not linked to the root, so they show up only here, by their
  // count of zero.
  for (int i = 1; i < 2 * n; ++i)
    if (seen[i] != 1) faults << "slot " << i << " not in the tree; ";
  return faults.str();
}

}  // namespace treetest
