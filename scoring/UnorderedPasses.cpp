#include "data/DATA.h"
#include "scoring/ParsimonyClass.h"
#include "scoring/PassKernels.h"
#include "tree/NODE.h"
#include "tree/TreeStore.h"

using scoring_kernels::StateSet;

namespace {

// Post-order: the ldesc subtree, the rdesc subtree, then the node; writes
// the down-pass set of every internal node in column c.
void DownPassUnordMachine(NODE* node, StateSet** ss, int c, float w, float& debt) {
  NODE* l = node->ldesc;
  NODE* r = node->rdesc;
  if (!l->tip) DownPassUnordMachine(l, ss, c, w, debt);
  if (!r->tip) DownPassUnordMachine(r, ss, c, w, debt);
  StateSet& out = ss[node->index][c];
  if (l->fixed)
    out = scoring_kernels::UnordJoinFixed(ss[l->index][c], ss[r->index][c], w, debt);
  else if (r->fixed)
    out = scoring_kernels::UnordJoinFixed(ss[r->index][c], ss[l->index][c], w, debt);
  else
    out = scoring_kernels::UnordJoin(ss[l->index][c], ss[r->index][c], w, debt);
}

// Post-order like DownPassUnordMachine; also writes the working mark of
// every internal node (read back by its parent). It stays apart from
// DownPassUnordMachine and from DownPassOrdPolyMachine (OrderedPasses.cpp)
// for speed: the plain walk touches no marks, and each walk calls its own
// kernel without choosing it at every node.
void DownPassUnordPolyMachine(NODE* node, StateSet** ss, int c, float w, StateSet mask, DATA* data,
                              float& debt) {
  NODE* l = node->ldesc;
  NODE* r = node->rdesc;
  if (!l->tip) DownPassUnordPolyMachine(l, ss, c, w, mask, data, debt);
  if (!r->tip) DownPassUnordPolyMachine(r, ss, c, w, mask, data, debt);
  NODE* f = l->fixed ? l : (r->fixed ? r : nullptr);
  bool mark = false;
  StateSet& out = ss[node->index][c];
  if (f) {
    NODE* o = (f == l) ? r : l;
    out = scoring_kernels::UnordPolyJoinFixed(ss[f->index][c], data->GetPolymorph(f->index, c),
                                              ss[o->index][c], data->GetPolymorph(o->index, c),
                                              mask, w, debt, mark);
  } else {
    out = scoring_kernels::UnordPolyJoin(ss[l->index][c], data->GetPolymorph(l->index, c),
                                         ss[r->index][c], data->GetPolymorph(r->index, c), mask, w,
                                         debt, mark);
  }
  data->SetPolymorph(node->index, c, mark);
}

// Pre-order: the node, then the ldesc subtree, then the rdesc subtree;
// replaces the down-pass set of every non-root internal node by its final
// set. Descendants still hold their down-pass sets when a node is visited.
void FinalPassUnordMachine(NODE* node, StateSet** ss, int c) {
  NODE* l = node->ldesc;
  NODE* r = node->rdesc;
  if (node->anc) {
    StateSet a = ss[node->anc->index][c];
    StateSet& p = ss[node->index][c];
    if (l->fixed)
      p = scoring_kernels::UnordFinalFixed(a, p, ss[l->index][c]);
    else if (r->fixed)
      p = scoring_kernels::UnordFinalFixed(a, p, ss[r->index][c]);
    else
      p = scoring_kernels::UnordFinal(a, p, ss[l->index][c], ss[r->index][c]);
  }
  if (!l->tip) FinalPassUnordMachine(l, ss, c);
  if (!r->tip) FinalPassUnordMachine(r, ss, c);
}

}  // namespace

void ParsimonyClass::DownPassUnord(NODE* node, DATA* data) {
  data->RowsWritten();
  DownPassUnordMachine(node, state_sets, chr, *data->GetChrWeight(chr), debt);
}

void ParsimonyClass::DownPassUnordPoly(NODE* node, DATA* data) {
  data->RowsWritten();
  StateSet mask = scoring_kernels::StatesBelow(*data->GetNStates(chr));
  DownPassUnordPolyMachine(node, state_sets, chr, *data->GetChrWeight(chr), mask, data, debt);
}

void ParsimonyClass::FinalPassUnord(NODE* node, DATA* data) {
  data->RowsWritten();
  FinalPassUnordMachine(node, state_sets, chr);
}

void ParsimonyClass::GetDownPassSet(NODE* tree, DATA* data, int* c) {
  state_sets = data->PassMatrix();
  chr = *c;
  NODE* root = GetRoot(tree, data->GetNTaxa());
  if (root && !root->tip) DownPassUnord(root, data);
}
