#include "analysis/CharacterChanges.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "analysis/CharacterSteps.h"
#include "analysis/StateReconstruction.h"
#include "data/CharacterClasses.h"
#include "data/DATA.h"
#include "data/StateSet.h"
#include "scoring/ParsimonyClass.h"
#include "tree/NODE.h"
#include "tree/TreeStore.h"

namespace {

// The characters the morph debt counts: every included morphological
// character of two or more states (TotalDebt's choice without the
// stratigraphic character).
std::vector<ClassedChr> MorphCharacters(DATA* data) {
  std::vector<ClassedChr> out;
  for (const ClassedChr& e : data->Classes().Chosen(ChrChoice::kScored))
    if (e.cls != ChrClass::kStratigraphic && e.cls != ChrClass::kOtherStratigraphic)
      out.push_back(e);
  return out;
}

// Pre-order: the taxa below node, in the order met.
void CollectTaxa(NODE* node, std::vector<int>& taxa) {
  if (node->tip) {
    taxa.push_back(node->index);
    return;
  }
  CollectTaxa(node->ldesc, taxa);
  CollectTaxa(node->rdesc, taxa);
}

NODE* FixedChild(NODE* node) {
  if (node->tip) return nullptr;
  if (node->ldesc->tip && node->ldesc->fixed) return node->ldesc;
  if (node->rdesc->tip && node->rdesc->fixed) return node->rdesc;
  return nullptr;
}

// Pre-order: node, ldesc subtree, rdesc subtree. Every node but the root
// and the fixed tips leads a branch.
void ListBranches(NODE* node, bool root, std::vector<BranchChanges>& out) {
  if (!root && !(node->tip && node->fixed)) {
    BranchChanges b;
    b.node = node->index;
    if (node->tip) {
      b.kind = BranchChanges::Kind::kTip;
      b.taxa.push_back(node->index);
    } else if (NODE* a = FixedChild(node)) {
      b.kind = BranchChanges::Kind::kAncestor;
      b.taxa.push_back(a->index);
    } else {
      b.kind = BranchChanges::Kind::kClade;
      CollectTaxa(node, b.taxa);
      std::sort(b.taxa.begin(), b.taxa.end());
    }
    out.push_back(b);
  }
  if (node->tip) return;
  ListBranches(node->ldesc, false, out);
  ListBranches(node->rdesc, false, out);
}

}  // namespace

Apomorphy ApomorphyOf(const BranchChanges& branch, const StateChange& change) {
  if (!change.unambiguous) return Apomorphy::kNone;
  return branch.kind == BranchChanges::Kind::kTip ? Apomorphy::kAutapomorphy
                                                  : Apomorphy::kSynapomorphy;
}

TreeChanges ChangesOnTree(NODE* tree, DATA* data, ParsimonyClass& parsimony,
                          ChangeResolution resolution) {
  TreeChanges out;
  out.resolution = resolution;
  NODE* root = GetRoot(tree, data->GetNTaxa());
  if (root == nullptr || root->tip) return out;
  ListBranches(root, true, out.branches);
  const std::vector<ClassedChr> chosen = MorphCharacters(data);

  // The final sets of every character at once; read before any other
  // scoring writes the rows again: the unambiguous changes of the
  // characters that are not reconstructed below.
  parsimony.MakeFullFS(tree, data);
  unsigned long long** sets = data->PassMatrix();
  // By character: (branch, change) where the final sets are apart.
  std::vector<std::vector<std::pair<std::size_t, StateChange>>> final_changes(chosen.size());
  for (std::size_t b = 0; b < out.branches.size(); ++b) {
    const NODE& node = tree[out.branches[b].node];
    const int above = node.anc->index;
    for (std::size_t k = 0; k < chosen.size(); ++k) {
      const ClassedChr& e = chosen[k];
      if (!IsUnordered(e.cls) && !IsOrdered(e.cls)) continue;
      const unsigned long long mask = state_set::StatesBelow(*data->GetNStates(e.chr));
      const unsigned long long from = sets[above][e.chr] & mask;
      const unsigned long long to = sets[out.branches[b].node][e.chr] & mask;
      if (from != 0 && to != 0 && (from & to) == 0)
        final_changes[k].push_back({b, {e.chr, from, to, true}});
    }
  }

  for (std::size_t k = 0; k < chosen.size(); ++k) {
    const ClassedChr& e = chosen[k];
    CharacterOnTree c;
    c.chr = e.chr;
    c.weight = *data->GetChrWeight(e.chr);
    int chr = e.chr;
    const float debt = parsimony.SingleChrDebt(tree, data, &chr);
    if (c.weight > 0.0f) {
      c.steps = debt / c.weight;
      const float least = MinimumSteps(data, e.chr);
      c.ci = ConsistencyRatio(least, c.steps);
      c.ri = IsOrdered(e.cls) ? NAN : RetentionRatio(MaximumSteps(data, e.chr), least, c.steps);
    } else {
      c.steps = c.ci = c.ri = NAN;
    }
    // Plain characters are reconstructed, and their unambiguous changes
    // are read from the most parsimonious states of the reconstruction (the
    // ordered passes' final sets can miss a state that some most
    // parsimonious reconstruction takes). Only where the reconstruction's
    // steps are the scoring's, though: a polymorphic taxon is charged by
    // its own rule, and an uncertain ancestor cell of an unordered
    // character is carried as a set, which no reconstruction in single
    // states reproduces; such a character keeps the final sets' changes.
    StateReconstruction states;
    bool exact = false;
    if (e.cls == ChrClass::kPlainUnordered || e.cls == ChrClass::kPlainOrdered) {
      states = ReconstructStates(tree, data, e.chr, IsOrdered(e.cls),
                                 resolution == ChangeResolution::kAcctran);
      exact =
          c.weight > 0.0f ? std::fabs(static_cast<float>(states.steps) - c.steps) < 1e-3f : true;
    }
    c.resolved = exact && resolution != ChangeResolution::kUnambiguous;
    out.characters.push_back(c);
    if (!exact) {
      for (const auto& change : final_changes[k])
        out.branches[change.first].changes.push_back(change.second);
      continue;
    }
    for (std::size_t b = 0; b < out.branches.size(); ++b) {
      BranchChanges& branch = out.branches[b];
      const std::size_t above = static_cast<std::size_t>(tree[branch.node].anc->index);
      const std::size_t below = static_cast<std::size_t>(branch.node);
      const unsigned long long from_set = states.best_states[above];
      const unsigned long long to_set = states.best_states[below];
      const bool certain = from_set != 0 && to_set != 0 && (from_set & to_set) == 0;
      if (!c.resolved) {
        if (certain) branch.changes.push_back({e.chr, from_set, to_set, true});
        continue;
      }
      const int from = states.state[above];
      const int to = states.state[below];
      if (from == to || from < 0 || to < 0) continue;
      branch.changes.push_back({e.chr, 1ULL << from, 1ULL << to, certain});
    }
  }
  return out;
}
