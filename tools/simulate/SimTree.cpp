#include "tools/simulate/SimTree.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "tools/simulate/SimRandom.h"

int SimTree::Sister(int v) const {
  const int p = nodes[v].parent;
  if (p == 0) return 0;
  return nodes[p].left == v ? nodes[p].right : nodes[p].left;
}

std::vector<int> SimTree::PreOrder() const {
  std::vector<int> order;
  std::vector<int> stack{root};
  while (!stack.empty()) {
    const int v = stack.back();
    stack.pop_back();
    if (IsTip(v)) continue;
    order.push_back(v);
    stack.push_back(nodes[v].right);
    stack.push_back(nodes[v].left);
  }
  return order;
}

namespace {

// Writes the description of v; left descendants first.
void DescribeMachine(const SimTree& tree, int v, std::string& out) {
  if (tree.IsTip(v)) {
    out += std::to_string(v);
    return;
  }
  const SimNode& n = tree.nodes[v];
  if (tree.nodes[n.left].fixed || tree.nodes[n.right].fixed) {
    const int ancestor = tree.nodes[n.left].fixed ? n.left : n.right;
    const int clade = ancestor == n.left ? n.right : n.left;
    out += '(';
    DescribeMachine(tree, clade, out);
    out += ')';
    out += std::to_string(ancestor);
    return;
  }
  out += '(';
  DescribeMachine(tree, n.left, out);
  out += ',';
  DescribeMachine(tree, n.right, out);
  out += ')';
}

// Random topology: starting from the root lineage, a randomly chosen open
// lineage splits until ntaxa are open; split i becomes internal node
// ntaxa+1+i, and the open lineages get the taxa in random order.
void MakeTopology(SimTree& tree, SimRandom& rng) {
  const int n = tree.ntaxa;
  // An open lineage: the node it hangs from and the side (0 left, 1 right).
  std::vector<std::pair<int, int>> open{{0, 0}};
  for (int i = 0; i < n - 1; ++i) {
    const int j = rng.Below(static_cast<int>(open.size()));
    const int v = n + 1 + i;
    const auto [parent, side] = open[j];
    tree.nodes[v].parent = parent;
    if (parent == 0) {
      tree.root = v;
    } else if (side == 0) {
      tree.nodes[parent].left = v;
    } else {
      tree.nodes[parent].right = v;
    }
    open[j] = {v, 0};
    open.push_back({v, 1});
  }
  std::vector<int> taxa(n);
  for (int t = 0; t < n; ++t) taxa[t] = t + 1;
  for (int t = n - 1; t > 0; --t) std::swap(taxa[t], taxa[rng.Below(t + 1)]);
  for (int k = 0; k < n; ++k) {
    const auto [parent, side] = open[k];
    (side == 0 ? tree.nodes[parent].left : tree.nodes[parent].right) = taxa[k];
    tree.nodes[taxa[k]].parent = parent;
  }
}

// Split times: sorted uniform draws over the older part of the record,
// given out in split order, so a node always splits after its parent.
void MakeSplitTimes(SimTree& tree, int intervals, SimRandom& rng) {
  const int n = tree.ntaxa;
  const double span = 0.7 * (intervals - 1);
  std::vector<double> times(n - 1);
  for (double& t : times) t = rng.Unit() * span;
  std::sort(times.begin(), times.end());
  times[0] = 0;  // the root lineage splits at the start of the record
  for (int i = 0; i < n - 1; ++i) tree.nodes[n + 1 + i].time = times[i];
}

// Makes about share*ntaxa taxa ancestors, visiting the taxa in random order
// and passing over a taxon whose sister is already an ancestor.
void ChooseAncestors(SimTree& tree, double share, SimRandom& rng) {
  const int n = tree.ntaxa;
  const int wanted = static_cast<int>(std::lround(share * n));
  std::vector<int> taxa(n);
  for (int t = 0; t < n; ++t) taxa[t] = t + 1;
  for (int t = n - 1; t > 0; --t) std::swap(taxa[t], taxa[rng.Below(t + 1)]);
  int made = 0;
  for (int t : taxa) {
    if (made == wanted) break;
    if (tree.nodes[tree.Sister(t)].fixed) continue;
    tree.nodes[t].fixed = true;
    ++made;
  }
}

// First and last appearances. A taxon that is not an ancestor appears a
// little after its parent's split; an ancestor appears between its
// grandparent's split and its parent's (the split it buds off at) and may
// live on past it.
void MakeRanges(SimTree& tree, int intervals, SimRandom& rng) {
  const int last = intervals - 1;
  const int lag = std::max(1, intervals / 5);
  const int duration = std::max(0, intervals / 6);
  for (int t = 1; t <= tree.ntaxa; ++t) {
    SimNode& tip = tree.nodes[t];
    const int split = static_cast<int>(std::floor(tree.nodes[tip.parent].time));
    if (tip.fixed) {
      const int grandparent = tree.nodes[tip.parent].parent;
      const int earliest =
          grandparent == 0 ? 0 : static_cast<int>(std::floor(tree.nodes[grandparent].time));
      tip.fa = rng.Between(earliest, split);
      tip.la = std::min(last, split + rng.Between(0, duration));
    } else {
      tip.fa = std::min(last, split + rng.Between(0, lag));
      tip.la = std::min(last, tip.fa + rng.Between(0, duration));
    }
  }
}

}  // namespace

std::string SimTree::Description() const {
  std::string out;
  DescribeMachine(*this, root, out);
  return out;
}

SimTree SimulateTree(int ntaxa, int intervals, double ancestors, SimRandom& rng) {
  SimTree tree;
  tree.ntaxa = ntaxa;
  tree.nodes.assign(2 * ntaxa, SimNode());
  MakeTopology(tree, rng);
  MakeSplitTimes(tree, intervals, rng);
  ChooseAncestors(tree, ancestors, rng);
  MakeRanges(tree, intervals, rng);
  return tree;
}
