#include "analysis/Consensus.h"

#include <algorithm>
#include <map>

#include "tree/NODE.h"
#include "tree/TreeStore.h"

namespace {

using Clade = std::vector<bool>;  // by taxon number, slot 0 unused

// Post-order: the taxa below node into its clade; every internal node other
// than the root is counted once in counts.
Clade CountCladesMachine(NODE* node, int ntaxa, std::map<Clade, int>& counts, bool is_root) {
  Clade clade(static_cast<std::size_t>(ntaxa) + 1, false);
  if (node->tip) {
    clade[static_cast<std::size_t>(node->index)] = true;
    return clade;
  }
  const Clade l = CountCladesMachine(node->ldesc, ntaxa, counts, false);
  const Clade r = CountCladesMachine(node->rdesc, ntaxa, counts, false);
  for (std::size_t t = 1; t < clade.size(); ++t) clade[t] = l[t] || r[t];
  if (!is_root) ++counts[clade];
  return clade;
}

int CladeSize(const Clade& c) { return static_cast<int>(std::count(c.begin(), c.end(), true)); }

bool Contains(const Clade& outer, const Clade& inner) {
  for (std::size_t t = 1; t < inner.size(); ++t)
    if (inner[t] && !outer[t]) return false;
  return true;
}

int FirstTaxon(const Clade& c) {
  for (std::size_t t = 1; t < c.size(); ++t)
    if (c[t]) return static_cast<int>(t);
  return 0;
}

// The tree of compatible clades: every clade hangs below the smallest
// clade that holds it, every taxon below the smallest clade that holds it.
GeneralTree BuildTree(const std::vector<std::pair<Clade, int>>& chosen, int ntaxa) {
  std::vector<std::pair<Clade, int>> clades = chosen;
  // Larger clades first; equal sizes by their first taxon, for a fixed order.
  std::sort(clades.begin(), clades.end(), [](const auto& a, const auto& b) {
    const int sa = CladeSize(a.first), sb = CladeSize(b.first);
    return sa != sb ? sa > sb : FirstTaxon(a.first) < FirstTaxon(b.first);
  });
  GeneralTree tree;
  std::vector<Clade> sets;
  tree.nodes.emplace_back();
  sets.emplace_back(static_cast<std::size_t>(ntaxa) + 1, true);
  sets[0][0] = false;
  auto smallest_holder = [&](const Clade& c) {
    int best = 0;
    for (std::size_t n = 1; n < sets.size(); ++n)
      if (Contains(sets[n], c) && CladeSize(sets[n]) < CladeSize(sets[best]))
        best = static_cast<int>(n);
    return best;
  };
  std::vector<int> parent_of(1, -1);
  for (const auto& [clade, support] : clades) {
    const int parent = smallest_holder(clade);
    tree.nodes.emplace_back();
    tree.nodes.back().support = support;
    sets.push_back(clade);
    parent_of.push_back(parent);
  }
  std::vector<int> tip_parent(static_cast<std::size_t>(ntaxa) + 1, 0);
  for (int t = 1; t <= ntaxa; ++t) {
    Clade single(static_cast<std::size_t>(ntaxa) + 1, false);
    single[static_cast<std::size_t>(t)] = true;
    tip_parent[static_cast<std::size_t>(t)] = smallest_holder(single);
  }
  for (int t = 1; t <= ntaxa; ++t) {
    tree.nodes.emplace_back();
    tree.nodes.back().taxon = t;
    sets.push_back(Clade(static_cast<std::size_t>(ntaxa) + 1, false));
    sets.back()[static_cast<std::size_t>(t)] = true;
    parent_of.push_back(tip_parent[static_cast<std::size_t>(t)]);
  }
  for (int n = 1; n < static_cast<int>(sets.size()); ++n)
    tree.nodes[static_cast<std::size_t>(parent_of[static_cast<std::size_t>(n)])].children.push_back(
        n);
  for (auto& node : tree.nodes) {
    std::sort(node.children.begin(), node.children.end(), [&](int a, int b) {
      return FirstTaxon(sets[static_cast<std::size_t>(a)]) <
             FirstTaxon(sets[static_cast<std::size_t>(b)]);
    });
  }
  return tree;
}

void DescribeMachine(const GeneralTree& tree, int n, bool labels, std::string& out) {
  const GeneralTree::Node& node = tree.nodes[static_cast<std::size_t>(n)];
  if (node.children.empty()) {
    out += std::to_string(node.taxon);
    return;
  }
  out += '(';
  for (std::size_t k = 0; k < node.children.size(); ++k) {
    if (k > 0) out += ',';
    DescribeMachine(tree, node.children[k], labels, out);
  }
  out += ')';
  if (labels && n != 0 && node.support >= 0) out += std::to_string(node.support);
}

}  // namespace

int Percent(int count, int total) {
  if (total <= 0) return 0;
  return static_cast<int>((200LL * count + total) / (2LL * total));
}

ConsensusTrees MakeConsensus(NODE** trees, int ntrees, int* ntaxa) {
  ConsensusTrees result;
  result.ntrees = ntrees;
  const int n = *ntaxa;
  result.ancestor_trees.assign(static_cast<std::size_t>(n) + 1, 0);
  std::map<Clade, int> counts;
  for (int i = 1; i <= ntrees; ++i) {
    NODE* root = GetRoot(trees[i], ntaxa);
    if (root == nullptr) continue;
    CountCladesMachine(root, n, counts, true);
    for (int t = 1; t <= n; ++t)
      if (trees[i][t].fixed) ++result.ancestor_trees[static_cast<std::size_t>(t)];
  }
  std::vector<std::pair<Clade, int>> strict, majority;
  for (const auto& [clade, count] : counts) {
    if (count == ntrees) strict.emplace_back(clade, 100);
    if (2 * count > ntrees) majority.emplace_back(clade, Percent(count, ntrees));
  }
  result.strict = BuildTree(strict, n);
  result.majority = BuildTree(majority, n);
  return result;
}

std::string ConsensusDescription(const GeneralTree& tree, bool labels) {
  std::string out;
  if (!tree.nodes.empty()) DescribeMachine(tree, 0, labels, out);
  return out;
}
