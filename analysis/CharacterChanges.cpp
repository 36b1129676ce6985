#include "analysis/CharacterChanges.h"

#include <algorithm>
#include <cmath>

#include "analysis/CharacterSteps.h"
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

TreeChanges ChangesOnTree(NODE* tree, DATA* data, ParsimonyClass& parsimony) {
  TreeChanges out;
  NODE* root = GetRoot(tree, data->GetNTaxa());
  if (root == nullptr || root->tip) return out;
  ListBranches(root, true, out.branches);
  const std::vector<ClassedChr> chosen = MorphCharacters(data);

  // The final sets of every character at once; read before any other
  // scoring writes the rows again.
  parsimony.MakeFullFS(tree, data);
  unsigned long long** sets = data->PassMatrix();
  for (BranchChanges& b : out.branches) {
    const NODE& node = tree[b.node];
    const int above = node.anc->index;
    for (const ClassedChr& e : chosen) {
      if (!IsUnordered(data->Classes().Class(e.chr)) && !IsOrdered(data->Classes().Class(e.chr)))
        continue;
      const unsigned long long mask = state_set::StatesBelow(*data->GetNStates(e.chr));
      const unsigned long long from = sets[above][e.chr] & mask;
      const unsigned long long to = sets[b.node][e.chr] & mask;
      if (from != 0 && to != 0 && (from & to) == 0) b.changes.push_back({e.chr, from, to});
    }
  }

  for (const ClassedChr& e : chosen) {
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
    out.characters.push_back(c);
  }
  return out;
}
