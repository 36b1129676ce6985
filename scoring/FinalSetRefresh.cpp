#include <algorithm>

#include "data/CharacterClasses.h"
#include "data/DATA.h"
#include "scoring/KeptFinalSets.h"
#include "scoring/ParsimonyClass.h"
#include "scoring/PassKernels.h"
#include "tree/NODE.h"
#include "tree/TreeStore.h"

using scoring_kernels::StateSet;

// Why an update is exact. In the plain unordered passes the down-pass set
// of a node is a function of its descendants' down-pass sets and of which
// descendant (if any) is fixed; its final set is a function of its own and
// its descendants' down-pass sets, that rule and its ancestor's final set.
// Fixing or unfixing tips changes the rule only at their parent nodes. So,
// going up, a node needs its down-pass set made again only when its rule
// changed or a descendant's down-pass set did; going down, its final set
// only when that happened at it or a descendant, or its ancestor's final
// set changed. Every set made again is made by the same kernel from the
// same inputs as in a pass over the whole tree, and every other set already
// holds that value. The other morphological characters are made afresh.

namespace {

// The ancestor rule of an internal node as the planned passes take it: the
// first descendant is the fixed one (ldesc when both are), else ldesc.
void NodeRule(const NODE& node, bool& fixed, int& first) {
  const NODE* l = node.ldesc;
  const NODE* r = node.rdesc;
  fixed = l->fixed || r->fixed;
  first = (!l->fixed && r->fixed) ? r->index : l->index;
}

// Lists the plain unordered characters and the other morphological ones
// that MakeFullFS makes, in character order; false when they differ from
// the lists given (compare = true) instead of filling them.
bool ListCharacters(const DATA* data, std::vector<int>& unord, std::vector<int>& others,
                    bool compare) {
  size_t iu = 0;
  size_t io = 0;
  if (!compare) {
    unord.clear();
    others.clear();
  }
  for (const ClassedChr& e : data->Classes().Chosen(ChrChoice::kFinalSets)) {
    const int c = e.chr;
    if (e.cls == ChrClass::kPlainUnordered) {
      if (!compare) {
        unord.push_back(c);
      } else if (iu >= unord.size() || unord[iu] != c) {
        return false;
      }
      ++iu;
    } else if (e.cls != ChrClass::kOtherMorphological) {
      if (!compare) {
        others.push_back(c);
      } else if (io >= others.size() || others[io] != c) {
        return false;
      }
      ++io;
    }
  }
  return iu == unord.size() && io == others.size();
}

}  // namespace

void ParsimonyClass::StartKeeping(NODE* tree, NODE* root, DATA* data) {
  const int ntaxa = *data->GetNTaxa();
  const int nchrs = *data->GetNChrs();
  kept.tree = tree;
  kept.data = data;
  kept.matrix = data->PassMatrix();
  kept.ntaxa = ntaxa;
  kept.nchrs = nchrs;
  kept.root = root->index;
  const size_t nodes = 2 * static_cast<size_t>(ntaxa);
  kept.ldesc.assign(nodes, 0);
  kept.rdesc.assign(nodes, 0);
  kept.anc.assign(nodes, -1);
  kept.fixed.assign(nodes, 0);
  kept.first.assign(nodes, 0);
  kept.down.resize(nodes * (static_cast<size_t>(nchrs) + 1));
  kept.order.clear();
  for (const PassStep& s : plan.steps) {
    const NODE& node = tree[s.node];
    kept.order.push_back(s.node);
    kept.ldesc[s.node] = node.ldesc->index;
    kept.rdesc[s.node] = node.rdesc->index;
    kept.anc[s.node] = node.anc ? node.anc->index : -1;
    kept.fixed[s.node] = s.fixed ? 1 : 0;
    kept.first[s.node] = s.first;
  }
  ListCharacters(data, kept.unord, kept.others, false);
}

bool ParsimonyClass::UpdateKeptFinalSets(NODE* tree, DATA* data) {
  if (!kept.valid || kept.tree != tree || kept.data != data ||
      kept.matrix != data->PassMatrix() || kept.ntaxa != *data->GetNTaxa() ||
      kept.nchrs != *data->GetNChrs())
    return false;
  int ntaxa = kept.ntaxa;
  NODE* root = GetRoot(tree, &ntaxa);
  if (!root || root->index != kept.root) return false;
  if (!ListCharacters(data, kept.unord, kept.others, true)) return false;

  // Same links everywhere; note the nodes whose ancestor rule changed.
  const size_t nodes = 2 * static_cast<size_t>(ntaxa);
  kept.dirty.assign(nodes, 0);
  bool any = false;
  for (int x : kept.order) {
    const NODE& node = tree[x];
    if (node.tip || !node.ldesc || !node.rdesc || node.ldesc->index != kept.ldesc[x] ||
        node.rdesc->index != kept.rdesc[x] || (node.anc ? node.anc->index : -1) != kept.anc[x])
      return false;
    bool fixed = false;
    int first = 0;
    NodeRule(node, fixed, first);
    if (fixed != (kept.fixed[x] != 0) || first != kept.first[x]) {
      kept.dirty[x] = 1;
      any = true;
    }
  }
  // Nothing changed: the rows hold the final sets already.
  if (!any) return true;

  StateSet** rows = data->PassMatrix();
  const size_t stride = static_cast<size_t>(kept.nchrs) + 1;
  const int* uc = kept.unord.data();
  const int nu = static_cast<int>(kept.unord.size());
  auto down_row = [&](int x) -> StateSet* {
    return x <= ntaxa ? rows[x] : &kept.down[x * stride];
  };

  // Up: down-pass sets, in post-order.
  kept.down_changed.assign(nodes, 0);
  for (int x : kept.order) {
    const int l = kept.ldesc[x];
    const int r = kept.rdesc[x];
    if (!kept.dirty[x] && !kept.down_changed[l] && !kept.down_changed[r]) continue;
    kept.dirty[x] = 1;
    const NODE& node = tree[x];
    bool fixed = false;
    int first = 0;
    NodeRule(node, fixed, first);
    kept.fixed[x] = fixed ? 1 : 0;
    kept.first[x] = first;
    const int second = (first == l) ? r : l;
    const StateSet* a = down_row(first);
    const StateSet* b = down_row(second);
    StateSet* out = down_row(x);
    int steps = 0;
    bool changed = false;
    if (fixed) {
      for (int k = 0; k < nu; ++k) {
        const int c = uc[k];
        const StateSet v = scoring_kernels::UnordJoinFixedSteps(a[c], b[c], steps);
        changed |= v != out[c];
        out[c] = v;
      }
    } else {
      for (int k = 0; k < nu; ++k) {
        const int c = uc[k];
        const StateSet v = scoring_kernels::UnordJoinSteps(a[c], b[c], steps);
        changed |= v != out[c];
        out[c] = v;
      }
    }
    kept.down_changed[x] = changed ? 1 : 0;
  }

  // Down: final sets, in pre-order (the root's final set is its down-pass
  // set).
  kept.final_changed.assign(nodes, 0);
  for (auto it = kept.order.rbegin(); it != kept.order.rend(); ++it) {
    const int x = *it;
    const int anc = kept.anc[x];
    if (!kept.dirty[x] && (anc < 0 || !kept.final_changed[anc])) continue;
    StateSet* out = rows[x];
    const StateSet* p = down_row(x);
    bool changed = false;
    if (anc < 0) {
      for (int k = 0; k < nu; ++k) {
        const int c = uc[k];
        changed |= p[c] != out[c];
        out[c] = p[c];
      }
    } else {
      const StateSet* up = rows[anc];
      const int first = kept.first[x];
      const StateSet* a = down_row(first);
      if (kept.fixed[x]) {
        for (int k = 0; k < nu; ++k) {
          const int c = uc[k];
          const StateSet v = scoring_kernels::UnordFinalFixed(up[c], p[c], a[c]);
          changed |= v != out[c];
          out[c] = v;
        }
      } else {
        const StateSet* b = down_row(first == kept.ldesc[x] ? kept.rdesc[x] : kept.ldesc[x]);
        for (int k = 0; k < nu; ++k) {
          const int c = uc[k];
          const StateSet v = scoring_kernels::UnordFinal(up[c], p[c], a[c], b[c]);
          changed |= v != out[c];
          out[c] = v;
        }
      }
    }
    kept.final_changed[x] = changed ? 1 : 0;
  }

  // The other characters, afresh for the marks as they stand.
  for (int c : kept.others) GetFinalSet(root, data, &c);
  return true;
}

void ParsimonyClass::RefreshFullFS(NODE* tree, DATA* data) {
  const float debt_before = debt;
  const int chr_before = chr;
  if (UpdateKeptFinalSets(tree, data)) {
    // The passes of the other characters clear the record; it describes
    // the rows again.
    state_sets = data->PassMatrix();
    kept.valid = true;
  } else {
    // Made afresh and kept (MakeFullFS leaves the record invalid when the
    // tree has no internal node).
    keep_final_sets = true;
    MakeFullFS(tree, data);
    keep_final_sets = false;
  }
  debt = debt_before;
  chr = chr_before;
}
