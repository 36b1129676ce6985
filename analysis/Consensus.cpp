#include "analysis/Consensus.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tree/CladeBits.h"
#include "tree/NODE.h"
#include "tree/TreeStore.h"

namespace {

using Clade = CladeBits;

struct CladeHash {
  std::size_t operator()(const Clade& c) const { return c.Hash(); }
};
using CladeCounts = std::unordered_map<Clade, int, CladeHash>;

// Post-order: the taxa below node into its clade; every internal node other
// than the root is counted once in counts.
Clade CountCladesMachine(NODE* node, int ntaxa, CladeCounts& counts, bool is_root) {
  Clade clade(ntaxa);
  if (node->tip) {
    clade.Add(node->index);
    return clade;
  }
  clade = CountCladesMachine(node->ldesc, ntaxa, counts, false);
  clade.Join(CountCladesMachine(node->rdesc, ntaxa, counts, false));
  if (!is_root) ++counts[clade];
  return clade;
}

// The tree of compatible clades: every clade hangs below the smallest
// clade that holds it, every taxon below the smallest clade that holds it.
// Nodes: the root, then the clades from the largest (equal sizes by their
// first taxon), then the taxa 1..ntaxa; children ordered by their first
// taxon. Clades placed from the largest down: when a clade comes, the
// smallest clade placed so far that holds its first taxon is the smallest
// that holds it (the clades are compatible, so a placed clade that shares a
// taxon with it holds it whole), which is the deepest one holding that
// taxon; deepest[t] keeps it for every taxon.
GeneralTree BuildTree(std::vector<std::pair<Clade, int>> clades, int ntaxa) {
  std::vector<int> size(clades.size()), first(clades.size());
  std::vector<std::size_t> order(clades.size());
  for (std::size_t k = 0; k < clades.size(); ++k) {
    size[k] = clades[k].first.Size();
    first[k] = clades[k].first.FirstTaxon();
    order[k] = k;
  }
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return size[a] != size[b] ? size[a] > size[b] : first[a] < first[b];
  });
  GeneralTree tree;
  tree.nodes.resize(1 + clades.size() + static_cast<std::size_t>(ntaxa));
  std::vector<int> first_of(tree.nodes.size(), 0);
  std::vector<int> parent_of(tree.nodes.size(), -1);
  std::vector<int> deepest(static_cast<std::size_t>(ntaxa) + 1, 0);
  first_of[0] = ntaxa > 0 ? 1 : 0;
  int n = 0;
  for (std::size_t k : order) {
    ++n;
    const Clade& clade = clades[k].first;
    tree.nodes[static_cast<std::size_t>(n)].support = clades[k].second;
    first_of[static_cast<std::size_t>(n)] = first[k];
    parent_of[static_cast<std::size_t>(n)] = deepest[static_cast<std::size_t>(first[k])];
    clade.ForEach([&](int t) { deepest[static_cast<std::size_t>(t)] = n; });
  }
  for (int t = 1; t <= ntaxa; ++t) {
    ++n;
    tree.nodes[static_cast<std::size_t>(n)].taxon = t;
    first_of[static_cast<std::size_t>(n)] = t;
    parent_of[static_cast<std::size_t>(n)] = deepest[static_cast<std::size_t>(t)];
  }
  for (int m = 1; m <= n; ++m)
    tree.nodes[static_cast<std::size_t>(parent_of[static_cast<std::size_t>(m)])].children.push_back(
        m);
  for (auto& node : tree.nodes) {
    std::sort(node.children.begin(), node.children.end(), [&](int a, int b) {
      return first_of[static_cast<std::size_t>(a)] < first_of[static_cast<std::size_t>(b)];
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
  CladeCounts counts;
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

std::vector<std::vector<int>> TreeClades(NODE* tree, int* ntaxa) {
  std::vector<std::vector<int>> clades;
  NODE* root = GetRoot(tree, ntaxa);
  if (root == nullptr) return clades;
  CladeCounts counts;
  CountCladesMachine(root, *ntaxa, counts, true);
  for (const auto& entry : counts) {
    std::vector<int> taxa;
    entry.first.ForEach([&](int t) { taxa.push_back(t); });
    clades.push_back(std::move(taxa));
  }
  std::sort(clades.begin(), clades.end());
  return clades;
}

GeneralTree TreeOfClades(const std::vector<std::pair<std::vector<int>, int>>& clades, int ntaxa) {
  std::vector<std::pair<Clade, int>> sets;
  for (const auto& [taxa, support] : clades) {
    Clade clade(ntaxa);
    for (int t : taxa)
      if (t >= 1 && t <= ntaxa) clade.Add(t);
    sets.emplace_back(clade, support);
  }
  return BuildTree(std::move(sets), ntaxa);
}

std::string ConsensusDescription(const GeneralTree& tree, bool labels) {
  std::string out;
  if (!tree.nodes.empty()) DescribeMachine(tree, 0, labels, out);
  return out;
}
