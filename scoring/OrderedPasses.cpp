#include "data/DATA.h"
#include "scoring/ParsimonyClass.h"
#include "scoring/PassKernels.h"
#include "tree/NODE.h"

using scoring_kernels::StateSet;

namespace {

// States that count in the passes of character c: those below nstates(c).
StateSet CharMask(DATA* data, int c) {
  return scoring_kernels::StatesBelow(*data->GetNStates(c));
}

// Post-order: ldesc subtree, rdesc subtree, node; down-pass sets of an
// ordered character into column c.
void DownPassOrdMachine(NODE* node, StateSet** ss, int c, float w,
                        StateSet mask, DATA* data, float& debt) {
  NODE* l = node->ldesc;
  NODE* r = node->rdesc;
  if (!l->tip) DownPassOrdMachine(l, ss, c, w, mask, data, debt);
  if (!r->tip) DownPassOrdMachine(r, ss, c, w, mask, data, debt);
  NODE* f = l->fixed ? l : (r->fixed ? r : nullptr);
  StateSet& out = ss[node->index][c];
  if (f) {
    NODE* o = (f == l) ? r : l;
    StateSet fs = ss[f->index][c];
    bool f_unc = scoring_kernels::CountStates(fs & mask) >= 2 &&
                 !data->GetPolymorph(f->index, c);
    out = scoring_kernels::OrdDownFixed(fs, f_unc, ss[o->index][c], mask, w,
                                        debt);
  } else {
    out = scoring_kernels::OrdDown(ss[l->index][c], ss[r->index][c], mask, w,
                                   debt);
  }
}

// Post-order like DownPassOrdMachine; also writes the working marks.
void DownPassOrdPolyMachine(NODE* node, StateSet** ss, int c, float w,
                            StateSet mask, DATA* data, float& debt) {
  NODE* l = node->ldesc;
  NODE* r = node->rdesc;
  if (!l->tip) DownPassOrdPolyMachine(l, ss, c, w, mask, data, debt);
  if (!r->tip) DownPassOrdPolyMachine(r, ss, c, w, mask, data, debt);
  NODE* f = l->fixed ? l : (r->fixed ? r : nullptr);
  bool mark = false;
  StateSet& out = ss[node->index][c];
  if (f) {
    NODE* o = (f == l) ? r : l;
    out = scoring_kernels::OrdPolyDownFixed(
        ss[f->index][c], data->GetPolymorph(f->index, c), ss[o->index][c],
        data->GetPolymorph(o->index, c), mask, w, debt, mark);
  } else {
    out = scoring_kernels::OrdPolyDown(
        ss[l->index][c], data->GetPolymorph(l->index, c), ss[r->index][c],
        data->GetPolymorph(r->index, c), mask, w, debt, mark);
  }
  data->SetPolymorph(node->index, c, mark);
}

}  // namespace

StateSet ParsimonyClass::OrdCombination(NODE* a, NODE* b, bool charge,
                                        DATA* data) {
  StateSet mask = CharMask(data, chr);
  StateSet sa = state_sets[a->index][chr];
  StateSet sb = state_sets[b->index][chr];
  if (charge)
    return scoring_kernels::OrdJoinCharged(sa, sb, mask,
                                           *data->GetChrWeight(chr), debt);
  int cost = 0;
  return scoring_kernels::OrdJoin(sa, sb, mask, cost);
}

StateSet ParsimonyClass::OrdCombinationPoly(NODE* a, NODE* b, bool charge,
                                            DATA* data) {
  if (!charge) return OrdCombination(a, b, false, data);
  return scoring_kernels::OrdPolyJoinCharged(
      state_sets[a->index][chr], data->GetPolymorph(a->index, chr),
      state_sets[b->index][chr], data->GetPolymorph(b->index, chr),
      CharMask(data, chr), *data->GetChrWeight(chr), debt);
}

StateSet ParsimonyClass::OrdCombination(StateSet a, StateSet b, DATA* data) {
  // Raw sets are looked at over the states 0..max_obs_state.
  StateSet mask = scoring_kernels::StatesBelow(*data->GetMaxObsState() + 1);
  int cost = 0;
  return scoring_kernels::OrdJoin(a, b, mask, cost);
}

StateSet ParsimonyClass::OrdCombination(NODE* n1, NODE* n2, NODE* n3,
                                        DATA* data) {
  StateSet x = state_sets[n1->index][chr];
  StateSet y = state_sets[n2->index][chr];
  StateSet z = state_sets[n3->index][chr];
  StateSet all = x & y & z;
  if (all) return all;
  return OrdCombination(OrdCombination(x, y, data), z, data) &
         OrdCombination(OrdCombination(x, z, data), y, data) &
         OrdCombination(OrdCombination(y, z, data), x, data);
}

void ParsimonyClass::DownPassOrd(NODE* node, DATA* data) {
  DownPassOrdMachine(node, state_sets, chr, *data->GetChrWeight(chr),
                     CharMask(data, chr), data, debt);
}

void ParsimonyClass::DownPassOrdPoly(NODE* node, DATA* data) {
  DownPassOrdPolyMachine(node, state_sets, chr, *data->GetChrWeight(chr),
                         CharMask(data, chr), data, debt);
}

// Pre-order: the node, then the ldesc subtree, then the rdesc subtree. The
// sister's set is read as it stands, so it is already final when the
// sister is an internal node visited first.
void ParsimonyClass::FinalPassOrd(NODE* node, DATA* data) {
  NODE* l = node->ldesc;
  NODE* r = node->rdesc;
  NODE* a = node->anc;
  StateSet& out = state_sets[node->index][chr];
  if (a && out != state_sets[a->index][chr]) {
    NODE* f = l->fixed ? l : (r->fixed ? r : nullptr);
    if (!f) {
      out = OrdCombination(node->sister, a, false, data);
      out = OrdCombination(l, r, node, data);
    } else if (!state_sets[f->index][chr]) {
      NODE* o = (f == l) ? r : l;
      StateSet x = state_sets[a->index][chr] & state_sets[o->index][chr];
      out = x ? x : OrdCombination(a, o, false, data);
    }
  }
  if (!l->tip) FinalPassOrd(l, data);
  if (!r->tip) FinalPassOrd(r, data);
}
