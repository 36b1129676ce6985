#include "analysis/Consensus.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tree/NODE.h"
#include "tree/TreeStore.h"

namespace {

// A clade as a bit set of taxon numbers (bit t of word t / 64), so that a
// tree's clades cost n/64 words each rather than n flags, and equal clades
// of different trees meet in one hash table entry. With n taxa a tree's
// clades take about n²/64 words: 5,000 taxa are some 400,000 words a tree.
class Clade {
 public:
  explicit Clade(int ntaxa) : words_(static_cast<std::size_t>(ntaxa) / 64 + 1, 0) {}
  void Add(int t) { words_[static_cast<std::size_t>(t) / 64] |= Bit(t); }
  void Join(const Clade& other) {
    for (std::size_t w = 0; w < words_.size(); ++w) words_[w] |= other.words_[w];
  }
  bool Has(int t) const { return (words_[static_cast<std::size_t>(t) / 64] & Bit(t)) != 0; }
  bool operator==(const Clade& other) const { return words_ == other.words_; }
  // Calls f(t) for every taxon of the clade, in increasing order.
  template <typename F>
  void ForEach(F f) const {
    for (std::size_t w = 0; w < words_.size(); ++w)
      for (std::uint64_t bits = words_[w]; bits != 0; bits &= bits - 1)
        f(static_cast<int>(w * 64) + __builtin_ctzll(bits));
  }
  int Size() const {
    int n = 0;
    for (std::uint64_t w : words_) n += __builtin_popcountll(w);
    return n;
  }
  int FirstTaxon() const {
    for (std::size_t w = 0; w < words_.size(); ++w)
      if (words_[w] != 0) return static_cast<int>(w * 64) + __builtin_ctzll(words_[w]);
    return 0;
  }
  std::size_t Hash() const {
    std::uint64_t h = 0x9e3779b97f4a7c15ULL;
    for (std::uint64_t w : words_) h = (h ^ w) * 0xff51afd7ed558ccdULL;
    return static_cast<std::size_t>(h ^ (h >> 32));
  }

 private:
  static std::uint64_t Bit(int t) { return std::uint64_t{1} << (static_cast<unsigned>(t) % 64); }
  std::vector<std::uint64_t> words_;
};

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

std::string ConsensusDescription(const GeneralTree& tree, bool labels) {
  std::string out;
  if (!tree.nodes.empty()) DescribeMachine(tree, 0, labels, out);
  return out;
}
