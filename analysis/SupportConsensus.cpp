#include "analysis/SupportConsensus.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "analysis/Consensus.h"
#include "tree/NODE.h"

namespace {

// The taxa of node n of a general tree and of every node below it,
// ascending.
void CollectTaxa(const GeneralTree& tree, int n, std::vector<int>& taxa) {
  const GeneralTree::Node& node = tree.nodes[static_cast<std::size_t>(n)];
  if (node.taxon > 0) taxa.push_back(node.taxon);
  for (int child : node.children) CollectTaxa(tree, child, taxa);
}

}  // namespace

SupportTally::SupportTally(int ntaxa)
    : ntaxa_(ntaxa), ancestor_weight_(static_cast<std::size_t>(ntaxa > 0 ? ntaxa : 0) + 1, 0.0) {}

void SupportTally::AddReplicate(NODE** trees, int ntrees) {
  if (ntrees < 1) return;
  // Whole counts within the pseudo-replicate first: the sums then take the
  // same values in the same order however the replicates were run.
  std::map<std::vector<int>, int> counts;
  std::vector<int> fixed(ancestor_weight_.size(), 0);
  int n = ntaxa_;
  for (int i = 1; i <= ntrees; ++i) {
    for (std::vector<int>& clade : TreeClades(trees[i], &n)) ++counts[std::move(clade)];
    for (int t = 1; t <= ntaxa_; ++t)
      if (trees[i][t].fixed) ++fixed[static_cast<std::size_t>(t)];
  }
  const double k = ntrees;
  for (const auto& [clade, count] : counts) weight_[clade] += count / k;
  for (std::size_t t = 1; t < fixed.size(); ++t) ancestor_weight_[t] += fixed[t] / k;
  ++replicates_;
}

CladeSupport SupportTally::Support(CladeSupport::Kind kind) const {
  CladeSupport s;
  s.kind = kind;
  s.replicates = replicates_;
  const double n = replicates_ > 0 ? replicates_ : 1;
  for (const auto& [taxa, weight] : weight_) {
    CladeSupport::Clade c;
    c.taxa = taxa;
    c.value = 100.0 * weight / n;
    s.clades.push_back(std::move(c));
  }
  std::stable_sort(
      s.clades.begin(), s.clades.end(),
      [](const CladeSupport::Clade& a, const CladeSupport::Clade& b) { return a.value > b.value; });
  s.ancestor_percent.assign(ancestor_weight_.size(), 0.0);
  for (std::size_t t = 1; t < ancestor_weight_.size(); ++t)
    s.ancestor_percent[t] = 100.0 * ancestor_weight_[t] / n;
  return s;
}

int RoundedPercent(double percent) {
  // A sum of fractions may fall a hair below the value it stands for
  // (2/3 + 1/3 + ...): the rounding allows for that.
  return static_cast<int>(std::floor(percent + 0.5 + 1e-9));
}

GeneralTree SupportMajorityTree(const CladeSupport& support, int ntaxa) {
  std::vector<std::pair<std::vector<int>, int>> clades;
  // More than half: a clade of exactly half (say 1 of 2) is not taken, also
  // when its sum of fractions lands a hair above 50.
  for (const CladeSupport::Clade& c : support.clades)
    if (c.value > 50.0 + 1e-9) clades.emplace_back(c.taxa, RoundedPercent(c.value));
  return TreeOfClades(clades, ntaxa);
}

GeneralTree LabelledWithSupport(const GeneralTree& tree, const CladeSupport& support) {
  // Looked up by taxa: a resampling of many taxa finds many clades.
  std::map<std::vector<int>, double> percent;
  for (const CladeSupport::Clade& c : support.clades) percent.emplace(c.taxa, c.value);
  GeneralTree labelled = tree;
  for (std::size_t n = 1; n < labelled.nodes.size(); ++n) {
    if (labelled.nodes[n].children.empty()) continue;
    std::vector<int> taxa;
    CollectTaxa(labelled, static_cast<int>(n), taxa);
    std::sort(taxa.begin(), taxa.end());
    const auto found = percent.find(taxa);
    labelled.nodes[n].support = found == percent.end() ? 0 : RoundedPercent(found->second);
  }
  return labelled;
}
