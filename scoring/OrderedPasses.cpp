#include "data/DATA.h"
#include "scoring/ParsimonyClass.h"
#include "scoring/PassKernels.h"
#include "tree/NODE.h"

using scoring_kernels::StateSet;

namespace {

// States that count in the passes of character c: those below nstates(c).
StateSet CharMask(DATA* data, int c) { return scoring_kernels::StatesBelow(*data->GetNStates(c)); }

// The recursive machines here and in UnorderedPasses.cpp look alike on
// purpose: each is the plain pass of one character class with its kernel
// called directly (ordered or unordered, with or without the working
// marks), so the plain walk never reads a mark and no walk chooses its
// kernel at every node. They make the final sets of every character the
// plan leaves to them (GetFinalSet, from MakeFullFS and RefreshFullFS,
// which the ancestor search calls at every step) and the one-character
// debts; merged into one walk with the class as a parameter they would pay
// that choice at each node.

// Post-order: ldesc subtree, rdesc subtree, node; down-pass sets of an
// ordered character into column c.
void DownPassOrdMachine(NODE* node, StateSet** ss, int c, float w, StateSet mask, DATA* data,
                        float& debt) {
  NODE* l = node->ldesc;
  NODE* r = node->rdesc;
  if (!l->tip) DownPassOrdMachine(l, ss, c, w, mask, data, debt);
  if (!r->tip) DownPassOrdMachine(r, ss, c, w, mask, data, debt);
  // When both descendants are fixed, ldesc is taken as the ancestor and rdesc as the other one.
  NODE* f = l->fixed ? l : (r->fixed ? r : nullptr);
  StateSet& out = ss[node->index][c];
  if (f) {
    NODE* o = (f == l) ? r : l;
    StateSet fs = ss[f->index][c];
    // Several states count as uncertainty only without a polymorphism mark: with states 0 to 3 in
    // the mask, {1,2} unmarked gives true, and the same set marked gives false.
    bool f_unc = scoring_kernels::CountStates(fs & mask) >= 2 && !data->GetPolymorph(f->index, c);
    out = scoring_kernels::OrdDownFixed(fs, f_unc, ss[o->index][c], mask, w, debt);
  } else {
    out = scoring_kernels::OrdDown(ss[l->index][c], ss[r->index][c], mask, w, debt);
  }
}

// Post-order like DownPassOrdMachine; also writes the working marks (apart
// from it, and from DownPassUnordPolyMachine, for speed: see above).
void DownPassOrdPolyMachine(NODE* node, StateSet** ss, int c, float w, StateSet mask, DATA* data,
                            float& debt) {
  NODE* l = node->ldesc;
  NODE* r = node->rdesc;
  if (!l->tip) DownPassOrdPolyMachine(l, ss, c, w, mask, data, debt);
  if (!r->tip) DownPassOrdPolyMachine(r, ss, c, w, mask, data, debt);
  NODE* f = l->fixed ? l : (r->fixed ? r : nullptr);
  bool mark = false;
  StateSet& out = ss[node->index][c];
  if (f) {
    NODE* o = (f == l) ? r : l;
    out = scoring_kernels::OrdPolyDownFixed(ss[f->index][c], data->GetPolymorph(f->index, c),
                                            ss[o->index][c], data->GetPolymorph(o->index, c), mask,
                                            w, debt, mark);
  } else {
    out = scoring_kernels::OrdPolyDown(ss[l->index][c], data->GetPolymorph(l->index, c),
                                       ss[r->index][c], data->GetPolymorph(r->index, c), mask, w,
                                       debt, mark);
  }
  // Written even when false, so that no mark of an earlier pass lingers; the node above reads it
  // as its descendant's mark.
  data->SetPolymorph(node->index, c, mark);
}

}  // namespace

// Pre-order: the node, then the ldesc subtree, then the rdesc subtree. The
// sister's set is read as it stands, so it is already final when the
// sister is an internal node visited first. mask: the states of the
// character; raw_mask: the states up to max_obs_state (for the median).
static void FinalPassOrdMachine(NODE* node, StateSet** ss, int c, StateSet mask,
                                StateSet raw_mask) {
  NODE* l = node->ldesc;
  NODE* r = node->rdesc;
  NODE* a = node->anc;
  StateSet& out = ss[node->index][c];
  // The root has no ancestor and keeps its down-pass set; a node that already equals its
  // ancestor's final set also stays as it is.
  if (a && out != ss[a->index][c]) {
    NODE* f = l->fixed ? l : (r->fixed ? r : nullptr);
    int unused = 0;
    if (!f) {
      // The join of sister and ancestor is only an intermediate held in out; the median with both
      // descendants, which still hold their down-pass sets here, makes the final set.
      out = scoring_kernels::OrdJoin(ss[node->sister->index][c], ss[a->index][c], mask, unused);
      out = scoring_kernels::OrdMedian(ss[l->index][c], ss[r->index][c], out, raw_mask);
    } else if (!ss[f->index][c]) {
      // A fixed descendant with an empty set gives no states, so the other descendant is weighed
      // against the ancestor: {1,2} and {2,3} share {2}, while sets that share nothing are joined.
      // A fixed descendant with states leaves the down-pass set standing.
      NODE* o = (f == l) ? r : l;
      StateSet x = ss[a->index][c] & ss[o->index][c];
      out = x ? x : scoring_kernels::OrdJoin(ss[a->index][c], ss[o->index][c], mask, unused);
    }
  }
  if (!l->tip) FinalPassOrdMachine(l, ss, c, mask, raw_mask);
  if (!r->tip) FinalPassOrdMachine(r, ss, c, mask, raw_mask);
}

StateSet ParsimonyClass::OrdCombination(NODE* a, NODE* b, bool charge, DATA* data) {
  StateSet mask = CharMask(data, chr);
  StateSet sa = state_sets[a->index][chr];
  StateSet sb = state_sets[b->index][chr];
  // Only a charged join changes debt; otherwise the cost goes into a local and is dropped.
  if (charge) return scoring_kernels::OrdJoinCharged(sa, sb, mask, *data->GetChrWeight(chr), debt);
  int cost = 0;
  return scoring_kernels::OrdJoin(sa, sb, mask, cost);
}

StateSet ParsimonyClass::OrdCombinationPoly(NODE* a, NODE* b, bool charge, DATA* data) {
  // Polymorphism marks matter only to the charged join.
  if (!charge) return OrdCombination(a, b, false, data);
  return scoring_kernels::OrdPolyJoinCharged(
      state_sets[a->index][chr], data->GetPolymorph(a->index, chr), state_sets[b->index][chr],
      data->GetPolymorph(b->index, chr), CharMask(data, chr), *data->GetChrWeight(chr), debt);
}

StateSet ParsimonyClass::OrdCombination(StateSet a, StateSet b, DATA* data) {
  // Raw sets are looked at over the states 0..max_obs_state.
  StateSet mask = scoring_kernels::StatesBelow(*data->GetMaxObsState() + 1);
  int cost = 0;
  return scoring_kernels::OrdJoin(a, b, mask, cost);
}

StateSet ParsimonyClass::OrdCombination(NODE* n1, NODE* n2, NODE* n3, DATA* data) {
  return scoring_kernels::OrdMedian(state_sets[n1->index][chr], state_sets[n2->index][chr],
                                    state_sets[n3->index][chr],
                                    scoring_kernels::StatesBelow(*data->GetMaxObsState() + 1));
}

// Node must be internal, as its descendants are read unchecked. Steps add to debt, which lets
// FullConsistencyIndex sum many characters.
void ParsimonyClass::DownPassOrd(NODE* node, DATA* data) {
  data->RowsWritten();
  DownPassOrdMachine(node, state_sets, chr, *data->GetChrWeight(chr), CharMask(data, chr), data,
                     debt);
}

void ParsimonyClass::DownPassOrdPoly(NODE* node, DATA* data) {
  data->RowsWritten();
  DownPassOrdPolyMachine(node, state_sets, chr, *data->GetChrWeight(chr), CharMask(data, chr), data,
                         debt);
}

// Overwrites the down-pass sets, so repeating it from the same start needs a new down pass; debt
// is left alone.
void ParsimonyClass::FinalPassOrd(NODE* node, DATA* data) {
  data->RowsWritten();
  FinalPassOrdMachine(node, state_sets, chr, CharMask(data, chr),
                      scoring_kernels::StatesBelow(*data->GetMaxObsState() + 1));
}
