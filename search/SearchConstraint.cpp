#include "search/SearchConstraint.h"

#include "tree/NODE.h"

SearchConstraint::SearchConstraint(int ntaxa, const std::vector<std::vector<int>>& clades,
                                   const std::vector<std::vector<int>>& forbidden)
    : ntaxa_(ntaxa), scratch_(ntaxa) {
  for (const std::vector<int>& taxa : clades) Add(ntaxa, taxa, 0);
  kept_ = clades_.size();
  for (const std::vector<int>& taxa : forbidden) Add(ntaxa, taxa, kept_);
  below_.assign(2 * static_cast<std::size_t>(ntaxa), CladeBits(ntaxa));
  count_.assign(2 * static_cast<std::size_t>(ntaxa), 0);
  split_node_.assign(clades_.size(), 0);
  split_below_.assign(clades_.size(), 1);
}

// Adds a clade unless it says nothing or is among clades_[from..] already.
void SearchConstraint::Add(int ntaxa, const std::vector<int>& taxa, std::size_t from) {
  CladeBits set(ntaxa);
  for (int t : taxa)
    if (t >= 1 && t <= ntaxa) set.Add(t);
  const int size = set.Size();
  if (size < 2 || size >= ntaxa) return;
  for (std::size_t k = from; k < clades_.size(); ++k)
    if (clades_[k] == set) return;
  clades_.push_back(set);
  sizes_.push_back(size);
}

std::vector<std::vector<int>> SearchConstraint::Listed(std::size_t from, std::size_t to) const {
  std::vector<std::vector<int>> out;
  for (std::size_t k = from; k < to; ++k) {
    out.emplace_back();
    clades_[k].ForEach([&](int t) { out.back().push_back(t); });
  }
  return out;
}

std::vector<std::vector<int>> SearchConstraint::Clades() const { return Listed(0, kept_); }

std::vector<std::vector<int>> SearchConstraint::Forbidden() const {
  return Listed(kept_, clades_.size());
}

bool SearchConstraint::Holds(int t) const {
  for (std::size_t k = 0; k < kept_; ++k)
    if (clades_[k].Has(t)) return true;
  return false;
}

// Post-order: the taxa below every node of the clade of node.
void SearchConstraint::Table(NODE* node) {
  CladeBits& set = below_[static_cast<std::size_t>(node->index)];
  set.Clear();
  if (node->tip) {
    set.Add(node->index);
    count_[static_cast<std::size_t>(node->index)] = 1;
    return;
  }
  Table(node->ldesc);
  Table(node->rdesc);
  set.Join(below_[static_cast<std::size_t>(node->ldesc->index)]);
  set.Join(below_[static_cast<std::size_t>(node->rdesc->index)]);
  count_[static_cast<std::size_t>(node->index)] =
      count_[static_cast<std::size_t>(node->ldesc->index)] +
      count_[static_cast<std::size_t>(node->rdesc->index)];
}

// The nodes above a taxon hold ever more taxa; a node holding exactly the
// set holds its first taxon and as many taxa as the set, and only the first
// such node climbing from that taxon can.
NODE* SearchConstraint::NodeHolding(const CladeBits& set, int size, NODE* first) const {
  NODE* node = first;
  while (node != nullptr && count_[static_cast<std::size_t>(node->index)] < size) node = node->anc;
  if (node == nullptr || count_[static_cast<std::size_t>(node->index)] != size) return nullptr;
  return below_[static_cast<std::size_t>(node->index)] == set ? node : nullptr;
}

bool SearchConstraint::KeptBy(NODE* root) {
  if (clades_.empty()) return true;
  Table(root);
  const CladeBits& all = below_[static_cast<std::size_t>(root->index)];
  const int present = count_[static_cast<std::size_t>(root->index)];
  // Tip t of the tree sits in the array slot t, the root's array begins
  // root->index slots before the root.
  NODE* tree = root - root->index;
  for (std::size_t k = 0; k < clades_.size(); ++k) {
    if (k >= kept_) {
      // A tree of some taxa can still lose a forbidden clade as it grows.
      if (present == ntaxa_ &&
          NodeHolding(clades_[k], sizes_[k], &tree[clades_[k].FirstTaxon()]) != nullptr)
        return false;
      continue;
    }
    scratch_ = clades_[k];
    scratch_.Meet(all);
    const int size = scratch_.Size();
    if (size < 2 || size == present) continue;
    if (NodeHolding(scratch_, size, &tree[scratch_.FirstTaxon()]) == nullptr) return false;
  }
  return true;
}

bool SearchConstraint::KeptAsSplits(NODE* root, bool any_rooting) {
  if (clades_.empty()) return true;
  Table(root);
  NODE* tree = root - root->index;
  const CladeBits& all = below_[static_cast<std::size_t>(root->index)];
  for (std::size_t k = 0; k < clades_.size(); ++k) {
    const CladeBits& clade = clades_[k];
    split_node_[k] = 0;
    if (NODE* node = NodeHolding(clade, sizes_[k], &tree[clade.FirstTaxon()])) {
      split_node_[k] = node->index;
      split_below_[k] = 1;
    } else {
      scratch_ = all;
      scratch_.Remove(clade);
      NODE* rest = NodeHolding(scratch_, ntaxa_ - sizes_[k], &tree[scratch_.FirstTaxon()]);
      if (rest != nullptr && rest->anc == root) {
        // A descendant of the root that holds the rest leaves the clade
        // below the other descendant.
        split_node_[k] = rest->sister->index;
        split_below_[k] = 1;
      } else if (rest != nullptr) {
        split_node_[k] = rest->index;
        split_below_[k] = 0;
      }
    }
    const bool split = split_node_[k] != 0;
    if (k < kept_ && !split) return false;
    if (k >= kept_ && split && !any_rooting) return false;
  }
  return true;
}

bool SearchConstraint::CladeAtRooting(NODE* tree, int slot, std::size_t k) const {
  if (split_node_[k] == 0) return false;
  const NODE* split = &tree[split_node_[k]];
  // Whether the branch above slot lies below the splitting node (or is its
  // own branch).
  bool at_or_below = false;
  for (const NODE* node = &tree[slot]; node != nullptr && !at_or_below; node = node->anc)
    at_or_below = node == split;
  // The clade stands below split: rooted anywhere but inside it, the clade
  // stays one; rooted on split's own branch it is a side of the root. The
  // rest stands below split: only a root on split's branch or below it
  // leaves the clade whole on one side.
  if (split_below_[k] != 0) return !at_or_below || slot == split_node_[k];
  return at_or_below;
}

bool SearchConstraint::KeptAtRooting(NODE* tree, int slot) const {
  for (std::size_t k = 0; k < clades_.size(); ++k)
    if (CladeAtRooting(tree, slot, k) != (k < kept_)) return false;
  return true;
}

bool SearchConstraint::KeptWhileAdding(NODE* root, bool complete, bool rootings_judged) {
  if (!complete || !HasForbidden()) return KeptBy(root);
  if (!rootings_judged) return KeptBy(root) && KeptAsSplits(root, false);
  if (root_taxon_ == 0) return KeptBy(root);
  NODE* tree = root - root->index;
  return KeptAsSplits(root, true) && KeptAtRooting(tree, root_taxon_);
}
