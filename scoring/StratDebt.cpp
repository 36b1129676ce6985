#include <algorithm>
#include <iostream>
#include <vector>

#include "data/DATA.h"
#include "scoring/ParsimonyClass.h"
#include "scoring/PassKernels.h"
#include "tree/NODE.h"

using scoring_kernels::StateSet;
using scoring_kernels::StratChargeAtNode;

namespace {

// The interval arrays exist only once a stratigraphic character has been
// designated and its ranges made.
bool HasIntervals(const DATA* data) {
  return data->has_strat && data->GetStratChr() > 0 && data->GetFInt(0) != nullptr &&
         data->GetLInt(0) != nullptr;
}

// Post-order: ldesc subtree, rdesc subtree, node. A node takes the earlier
// date of its descendants; with an undated descendant it takes the other's
// date (or stays undated) and flags the tree for the up pass.
void StratDownPassIntMachine(NODE* node, int* fa, bool& undated) {
  NODE* l = node->ldesc;
  NODE* r = node->rdesc;
  if (!l->tip) StratDownPassIntMachine(l, fa, undated);
  if (!r->tip) StratDownPassIntMachine(r, fa, undated);
  int fl = fa[l->index];
  int fr = fa[r->index];
  if (fl >= 0 && fr >= 0) {
    fa[node->index] = (fl <= fr) ? fl : fr;
  } else {
    fa[node->index] = (fl < 0) ? fr : fl;
    undated = true;
  }
}

// Pre-order: node, ldesc subtree, rdesc subtree. A node with one undated
// lineage below it moves to its ancestor's date.
void StratUpPassIntMachine(NODE* node, int* fa) {
  NODE* l = node->ldesc;
  NODE* r = node->rdesc;
  bool ld = fa[l->index] >= 0;
  bool rd = fa[r->index] >= 0;
  if (!ld && !rd) {
    fa[node->index] = -1;
  } else if (ld != rd && node->anc) {
    int m = ld ? fa[l->index] : fa[r->index];
    int a = fa[node->anc->index];
    fa[node->index] = (m == a) ? m : a;
  }
  if (!l->tip) StratUpPassIntMachine(l, fa);
  if (!r->tip) StratUpPassIntMachine(r, fa);
}

inline int FixedSide(NODE* node) { return node->ldesc->fixed ? 1 : (node->rdesc->fixed ? 2 : 0); }

// Post-order: ldesc subtree, rdesc subtree, node; adds the strat debt.
void DoStratDebtIntMachine(NODE* node, const int* fa, const int* la, float ws, float& debt) {
  NODE* l = node->ldesc;
  NODE* r = node->rdesc;
  if (!l->tip) DoStratDebtIntMachine(l, fa, la, ws, debt);
  if (!r->tip) DoStratDebtIntMachine(r, fa, la, ws, debt);
  StratChargeAtNode(fa[node->index], fa[l->index], la[l->index], fa[r->index], la[r->index],
                    FixedSide(node), ws, debt);
}

// Date read from a set of the stratigraphic column: its lowest state, -1
// for the empty set; the last appearance is its highest state.
inline int SetFirst(StateSet s) { return s ? scoring_kernels::LowState(s) : -1; }
inline int SetLast(StateSet s) { return s ? scoring_kernels::HighState(s) : -1; }
inline StateSet DateSet(int date) { return date < 0 ? 0ULL : (1ULL << date); }

// Post-order, as StratDownPassIntMachine, on the stratigraphic column: each
// internal node's set becomes the single state of its date.
void StratDownPassChrMachine(NODE* node, StateSet** ss, int c, bool& undated) {
  NODE* l = node->ldesc;
  NODE* r = node->rdesc;
  if (!l->tip) StratDownPassChrMachine(l, ss, c, undated);
  if (!r->tip) StratDownPassChrMachine(r, ss, c, undated);
  int fl = SetFirst(ss[l->index][c]);
  int fr = SetFirst(ss[r->index][c]);
  int date;
  if (fl >= 0 && fr >= 0) {
    date = (fl <= fr) ? fl : fr;
  } else {
    date = (fl < 0) ? fr : fl;
    undated = true;
  }
  ss[node->index][c] = DateSet(date);
}

// Pre-order, as StratUpPassIntMachine, on the stratigraphic column.
void StratUpPassChrMachine(NODE* node, StateSet** ss, int c) {
  NODE* l = node->ldesc;
  NODE* r = node->rdesc;
  bool ld = ss[l->index][c] != 0;
  bool rd = ss[r->index][c] != 0;
  if (!ld && !rd) {
    ss[node->index][c] = 0;
  } else if (ld != rd && node->anc) {
    ss[node->index][c] = DateSet(SetFirst(ss[node->anc->index][c]));
  }
  if (!l->tip) StratUpPassChrMachine(l, ss, c);
  if (!r->tip) StratUpPassChrMachine(r, ss, c);
}

// Post-order, as DoStratDebtIntMachine, with the dates read from the sets.
void DoStratDebtChrMachine(NODE* node, StateSet** ss, int c, float ws, float& debt) {
  NODE* l = node->ldesc;
  NODE* r = node->rdesc;
  if (!l->tip) DoStratDebtChrMachine(l, ss, c, ws, debt);
  if (!r->tip) DoStratDebtChrMachine(r, ss, c, ws, debt);
  StateSet sl = ss[l->index][c];
  StateSet sr = ss[r->index][c];
  StratChargeAtNode(SetFirst(ss[node->index][c]), SetFirst(sl), SetLast(sl), SetFirst(sr),
                    SetLast(sr), FixedSide(node), ws, debt);
}

}  // namespace

void ParsimonyClass::DateTree(NODE* root, DATA* data) {
  if (!data->has_strat) {
    std::cout << "\n\nNo Stratigraphic Character Present (DateNodes)\n";
    return;
  }
  chr = data->GetStratChr();
  state_sets = data->PassMatrix();
  undated = false;
  if (!HasIntervals(data) || !root || root->tip) return;
  StratDownPassInt(root, data);
  if (undated) StratUpPassInt(root, data);
}

void ParsimonyClass::DateKeptTree(NODE* root, DATA* data) {
  if (!keep_strat || !kept.StratHeld(data)) {
    DateTree(root, data);
    return;
  }
  // What DateTree leaves (the record holds charges only where the tree
  // has ranges and a stratigraphic character).
  chr = data->GetStratChr();
  state_sets = data->PassMatrix();
  undated = kept.Strat().Undated();
  kept.Strat().PutDates(data);
}

void ParsimonyClass::StratDownPassInt(NODE* node, DATA* data) {
  StratDownPassIntMachine(node, data->GetFInt(0), undated);
}

void ParsimonyClass::StratUpPassInt(NODE* node, DATA* data) {
  StratUpPassIntMachine(node, data->GetFInt(0));
}

void ParsimonyClass::DoStratDebtInt(NODE* node, DATA* data) {
  // Without ranges there is nothing to sum: no debt is added.
  if (!HasIntervals(data) || !node || node->tip) return;
  DoStratDebtIntMachine(node, data->GetFInt(0), data->GetLInt(0),
                        *data->GetChrWeight(data->GetStratChr()), debt);
}

float ParsimonyClass::GetStratDebt(NODE* root, DATA* data) {
  debt = 0.0f;
  DateTree(root, data);
  DoStratDebtInt(root, data);
  return debt;
}

namespace {

// Pre-order over the internal nodes: for each tip child of node, the
// charge of node with no fixed descendant less its charge with that tip
// fixed (the same StratChargeAtNode either way).
void TipSavingsMachine(NODE* node, const int* fa, const int* la, float ws, float* out) {
  NODE* l = node->ldesc;
  NODE* r = node->rdesc;
  const int fn = fa[node->index];
  const int fl = fa[l->index];
  const int ll = la[l->index];
  const int fr = fa[r->index];
  const int lr = la[r->index];
  float unfixed = 0.0f;
  StratChargeAtNode(fn, fl, ll, fr, lr, 0, ws, unfixed);
  for (int side = 1; side <= 2; ++side) {
    NODE* t = side == 1 ? l : r;
    if (!t->tip) continue;
    float fixed = 0.0f;
    StratChargeAtNode(fn, fl, ll, fr, lr, side, ws, fixed);
    out[t->index] = unfixed - fixed;
  }
  if (!l->tip) TipSavingsMachine(l, fa, la, ws, out);
  if (!r->tip) TipSavingsMachine(r, fa, la, ws, out);
}

}  // namespace

// Why the strat debt is additive over the tips fixed: DateTree reads only
// the first appearances (never a mark), so every node's date is the same
// under every assignment; the debt is a sum of one charge per internal
// node, and a node's charge reads the dates of the node and its two
// descendants and which descendant is fixed. A node has at most one fixed
// descendant (a tip whose sister is fixed is never fixed), so fixing tip t
// changes exactly one charge, its parent's, by out[t] below, whatever else
// is fixed.
void ParsimonyClass::TipStratSavings(NODE* root, DATA* data, float* out) {
  const int n = *data->GetNTaxa();
  for (int t = 0; t <= n; ++t) out[t] = 0.0f;
  if (!data->has_strat || !HasIntervals(data) || !root || root->tip) return;
  // The scorer's own fields and the dates of the rows stay as they were:
  // the tree is dated in a copy.
  const int was_chr = chr;
  const bool was_undated = undated;
  unsigned long long** was_sets = state_sets;
  int* dates = data->GetFInt(0);
  const std::vector<int> saved(dates, dates + 2 * n);
  DateTree(root, data);
  TipSavingsMachine(root, dates, data->GetLInt(0), *data->GetChrWeight(data->GetStratChr()), out);
  std::copy(saved.begin(), saved.end(), dates);
  chr = was_chr;
  undated = was_undated;
  state_sets = was_sets;
}

void ParsimonyClass::StratDownPassChr(NODE* node, DATA* data) {
  if (!data->has_strat || data->GetStratChr() <= 0) return;
  state_sets = data->PassMatrix();
  chr = data->GetStratChr();
  data->RowsWritten();
  StratDownPassChrMachine(node, state_sets, chr, undated);
}

void ParsimonyClass::StratUpPassChr(NODE* node, DATA* data) {
  if (!data->has_strat || data->GetStratChr() <= 0) return;
  state_sets = data->PassMatrix();
  chr = data->GetStratChr();
  data->RowsWritten();
  StratUpPassChrMachine(node, state_sets, chr);
}

void ParsimonyClass::DoStratDebtChr(NODE* node, DATA* data) {
  if (!data->has_strat || data->GetStratChr() <= 0) return;
  state_sets = data->PassMatrix();
  chr = data->GetStratChr();
  DoStratDebtChrMachine(node, state_sets, chr, *data->GetChrWeight(chr), debt);
}
