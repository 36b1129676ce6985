#include "analysis/StratFit.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "data/DATA.h"
#include "tree/NODE.h"
#include "tree/TreeStore.h"

namespace {

// One node of the tree with its undated taxa pruned: a dated tip, or a
// node both of whose sides hold a dated taxon. Children come before their
// parent in the list.
struct Kept {
  int left = -1;
  int right = -1;
  int taxon = 0;     // the taxon of a tip, 0 for an internal node
  int ancestor = 0;  // 1 or 2: the left or right child is a fixed tip
  int parent = -1;
  int first = 0;  // the oldest first appearance below
};

// Post-order: ldesc subtree, rdesc subtree, node. Appends the kept nodes
// of the clade below node and returns the index of its top (-1 when the
// clade holds no dated taxon). A fixed tip stays an ancestor only when its
// sister's side keeps a dated taxon: otherwise its node is gone and the
// tip is an ordinary lineage, as the strat debt reads it.
int Prune(NODE* node, const int* fa, std::vector<Kept>& kept) {
  if (node->tip) {
    if (fa[node->index] < 0) return -1;
    Kept k;
    k.taxon = node->index;
    k.first = fa[node->index];
    kept.push_back(k);
    return static_cast<int>(kept.size()) - 1;
  }
  const int l = Prune(node->ldesc, fa, kept);
  const int r = Prune(node->rdesc, fa, kept);
  if (l < 0) return r;
  if (r < 0) return l;
  Kept k;
  k.left = l;
  k.right = r;
  k.first =
      std::min(kept[static_cast<std::size_t>(l)].first, kept[static_cast<std::size_t>(r)].first);
  if (node->ldesc->tip && node->ldesc->fixed)
    k.ancestor = 1;
  else if (node->rdesc->tip && node->rdesc->fixed)
    k.ancestor = 2;
  kept.push_back(k);
  const int at = static_cast<int>(kept.size()) - 1;
  kept[static_cast<std::size_t>(l)].parent = at;
  kept[static_cast<std::size_t>(r)].parent = at;
  return at;
}

// Ghost range of the descendant lineage (first appearance fo) of an
// ancestor whose range is fa..la: the intervals the descendant needs
// beyond the ancestor's range, or those by which it appears before it.
int AncestorGap(int fa, int la, int fo) {
  if (fa > fo) return fa - fo;
  if (fo > la) return fo - la - 1;
  return 0;
}

float Ratio(double num, double den) {
  return den != 0.0 ? static_cast<float>(num / den) : StratFit::kUndefined;
}

// The indices that follow from MIG and the tree's counts of consistent
// nodes.
void FinishFit(StratFit& fit, double mig, int consistent, int nodes, const TreeStratFit& all) {
  fit.mig = static_cast<float>(mig);
  fit.sci = Ratio(consistent, nodes);
  fit.completeness = all.srl > 0 ? static_cast<float>(1.0 - mig / all.srl) : StratFit::kUndefined;
  fit.ger = Ratio(all.gmax - mig, static_cast<double>(all.gmax) - all.gmin);
  fit.msm = Ratio(all.gmin, mig);
}

}  // namespace

TreeStratFit StratigraphicFit(NODE* tree, int ntaxa, const int* fa, const int* la) {
  TreeStratFit out;
  if (tree == nullptr || fa == nullptr || la == nullptr || ntaxa < 1) return out;
  // The observed ranges and the bounds of MIG over every tree of the taxa:
  // the least when they join a pectinate tree in order of appearance (the
  // span of the first appearances), the greatest when every lineage
  // diverges at the first appearance of the oldest.
  int oldest = -1, youngest = -1;
  double srl = 0.0;
  for (int t = 1; t <= ntaxa; ++t) {
    if (fa[t] < 0) continue;
    ++out.dated;
    srl += std::max(la[t] - fa[t], 0) + 1;
    if (oldest < 0 || fa[t] < oldest) oldest = fa[t];
    if (fa[t] > youngest) youngest = fa[t];
  }
  if (out.dated == 0) return out;
  double gmax = 0.0;
  for (int t = 1; t <= ntaxa; ++t)
    if (fa[t] >= 0) gmax += fa[t] - oldest;
  out.srl = static_cast<float>(srl);
  out.gmin = static_cast<float>(youngest - oldest);
  out.gmax = static_cast<float>(gmax);

  int n = ntaxa;
  NODE* root = GetRoot(tree, &n);
  if (root == nullptr) return out;
  std::vector<Kept> kept;
  kept.reserve(static_cast<std::size_t>(2 * ntaxa));
  Prune(root, fa, kept);

  double mig_plain = 0.0, mig_anc = 0.0;
  int nodes_plain = 0, consistent_plain = 0, nodes_anc = 0, consistent_anc = 0;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const Kept& k = kept[i];
    if (k.taxon == 0) {
      const Kept& l = kept[static_cast<std::size_t>(k.left)];
      const Kept& r = kept[static_cast<std::size_t>(k.right)];
      const int gap = std::abs(l.first - r.first);
      mig_plain += gap;
      if (k.ancestor == 0) {
        mig_anc += gap;
      } else {
        const Kept& a = k.ancestor == 1 ? l : r;
        const Kept& o = k.ancestor == 1 ? r : l;
        mig_anc += AncestorGap(fa[a.taxon], la[a.taxon], o.first);
        // A single descendant taxon of an ancestor is a node of its own:
        // it fits when it is not older than its ancestor.
        if (o.taxon != 0) {
          ++nodes_anc;
          if (o.first >= a.first) ++consistent_anc;
        }
      }
    }
    if (k.taxon != 0 || k.parent < 0) continue;
    const Kept& p = kept[static_cast<std::size_t>(k.parent)];
    const Kept& sister =
        kept[static_cast<std::size_t>(p.left == static_cast<int>(i) ? p.right : p.left)];
    const bool fits = k.first >= sister.first;
    ++nodes_plain;
    ++nodes_anc;
    if (fits) {
      ++consistent_plain;
      ++consistent_anc;
    }
  }
  FinishFit(out.plain, mig_plain, consistent_plain, nodes_plain, out);
  FinishFit(out.ancestors, mig_anc, consistent_anc, nodes_anc, out);
  return out;
}

TreeStratFit StratigraphicFit(NODE* tree, const DATA* data) {
  if (data == nullptr || !data->HasStratRanges()) return TreeStratFit();
  return StratigraphicFit(tree, *data->GetNTaxa(), data->GetFInt(0), data->GetLInt(0));
}
