/*
 * Flattens a tree into post-order steps for loops to follow, and sizes, loads and clears the marks
 * that go with them; Build must come before LoadTipMarks, which writes into the array it sizes.
 */
#include "scoring/PassPlan.h"

#include "data/DATA.h"
#include "tree/NODE.h"

void PlanPostOrderMachine(NODE* node, unsigned long long** rows, std::vector<PassStep>& steps) {
  NODE* l = node->ldesc;
  NODE* r = node->rdesc;
  if (!l->tip) PlanPostOrderMachine(l, rows, steps);
  if (!r->tip) PlanPostOrderMachine(r, rows, steps);
  PassStep step;
  step.fixed = l->fixed || r->fixed;
  // rdesc goes first only when it alone is fixed; with both or neither fixed, ldesc stays first.
  NODE* first = (!l->fixed && r->fixed) ? r : l;
  NODE* second = (first == l) ? r : l;
  step.node = node->index;
  step.first = first->index;
  step.second = second->index;
  step.node_row = rows[node->index];
  step.first_row = rows[first->index];
  step.second_row = rows[second->index];
  step.anc_row = node->anc ? rows[node->anc->index] : nullptr;
  steps.push_back(step);
}

void PassPlan::Build(NODE* root, unsigned long long** rows, int ntaxa) {
  steps.clear();
  // Only ever grows; rows run up to 2*ntaxa-1, so 4 taxa need 8 entries.
  if (marks.size() < static_cast<size_t>(2 * ntaxa)) marks.resize(2 * ntaxa);
  if (!root || root->tip) return;
  PlanPostOrderMachine(root, rows, steps);
}

void ClearWorkingMarks(DATA* data, int c, int ntaxa) {
  for (int i = ntaxa + 1; i <= 2 * ntaxa - 1; ++i)
    if (data->GetPolymorph(i, c)) data->SetPolymorph(i, c, false);
}

void PassPlan::LoadTipMarks(const DATA* data, int c, int ntaxa) {
  for (int t = 1; t <= ntaxa; ++t) marks[t] = data->GetPolymorph(t, c) ? 1 : 0;
}
