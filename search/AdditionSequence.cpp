#include "search/AdditionSequence.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "data/DATA.h"
#include "scoring/ParsimonyClass.h"
#include "search/SearchConstraint.h"
#include "tree/NODE.h"
#include "tree/Reroot.h"
#include "tree/TreeStore.h"
#include "util/Alloc.h"
#include "util/RandomDraws.h"
#include "util/SequenceWalk.h"
#include "util/StopRequest.h"

namespace {

// Above any total debt the scoring produces; nothing is remembered for a
// taxon whose every position scores at or above it.
const float kNoDebtYet = 1e11f;

// One place where stepwise addition can attach a taxon: above the root
// (node null) or on the branch to the left or right descendant of node.
struct AddPosition {
  NODE* node;
  bool left;
};

// Attaches taxon t through the new internal node at the given position;
// returns the root of the tree afterwards. A fixed tip displaced by the new
// node loses its ancestor mark.
NODE* Attach(NODE* root, NODE* inner, NODE* t, const AddPosition& at) {
  inner->ldesc = t;
  inner->tip = false;
  inner->fixed = false;
  if (at.node == nullptr) {
    inner->rdesc = root;
    inner->anc = nullptr;
    inner->sister = nullptr;
    root->anc = inner;
    root = inner;
  } else {
    NODE*& side = at.left ? at.node->ldesc : at.node->rdesc;
    NODE* x = side;
    if (x->fixed) x->Unfix();
    inner->rdesc = x;
    side = inner;
  }
  GetAncs(root);
  return root;
}

// Undoes Attach: the displaced node returns to its place, or the old root
// becomes the root again.
NODE* Detach(NODE* root, NODE* inner, NODE* t, const AddPosition& at) {
  t->anc = nullptr;
  t->sister = nullptr;
  if (at.node == nullptr) {
    NODE* old_root = inner->rdesc;
    old_root->anc = nullptr;
    old_root->sister = nullptr;
    return old_root;
  }
  NODE*& side = at.left ? at.node->ldesc : at.node->rdesc;
  side = inner->rdesc;
  return root;
}

}  // namespace

void PutSimpleAdditionSequence(int* seq, int* ntaxa) {
  for (int i = 1; i <= *ntaxa; i++) seq[i] = i;
}

namespace {

// Rejection sampling without replacement: each position takes the first of
// the picks (DrawPick of the draws in turn, from pick()) that is neither
// refused nor taken yet. With seq null the sequence is only consumed from
// the draws: the same picks meet the same marks, so it ends at the same
// draw as the written one and leaves the stream where that one does.
template <class Pick>
void SampleSequence(int* seq, int n, Pick pick) {
  if (n < 1) return;
  if (seq == nullptr) {
    SequenceWalk walk(n);
    if (n < 64) {
      while (!walk.Done()) walk.TakeOneWord(pick());
    } else {
      while (!walk.Done()) walk.Take(pick());
    }
    return;
  }
  // The search draws a sequence for every ceiling pass and ancestor search:
  // the marks live on the stack for trees of usual size.
  unsigned char small[512];
  std::vector<unsigned char> large;
  unsigned char* taken = small;
  if (n >= 512) {
    large.resize(n + 1);
    taken = large.data();
  }
  std::fill(taken, taken + n + 1, 0);
  taken[0] = 1;
  for (int i = 1; i <= n; i++) {
    int a;
    do a = pick();
    while (taken[a]);
    if (seq != nullptr) seq[i] = a;
    taken[a] = 1;
  }
}

// Sequences of up to this many taxa draw their picks from the copy's
// tables of picks; longer ones compute each pick from its draw.
const int kMostTabledPicks = 65535;

void SampleFromStream(int* seq, int n) {
  if (random_draws::UsingCopy() && n <= kMostTabledPicks) {
    AdditiveGenerator* g = &random_draws::stream.generator;
    SampleSequence(seq, n, [g, n] { return g->NextPick(n); });
  } else if (random_draws::UsingCopy()) {
    AdditiveGenerator* g = &random_draws::stream.generator;
    SampleSequence(seq, n, [g, n] { return DrawPick(g->Next(), n); });
  } else {
    SampleSequence(seq, n, [n] { return DrawPick(random_draws::PlainDraw(), n); });
  }
}

}  // namespace

void PutRandomAdditionSequence(int* seq, int* ntaxa) { SampleFromStream(seq, *ntaxa); }

void SkipRandomAdditionSequences(int* ntaxa, int count) {
  const bool copy = random_draws::UsingCopy();
  AdditiveGenerator& g = random_draws::stream.generator;
  for (int k = 0; k < count; ++k) {
    // Where the draws are made ahead, the thread making them may know
    // already where this sequence ends: the jump lands on the very draw
    // the walk would (see util/DrawsAhead.h).
    if (copy && g.JumpSequence(*ntaxa)) continue;
    if (copy && *ntaxa <= kMostTabledPicks) {
      g.SkipSequence(*ntaxa);
      continue;
    }
    SampleFromStream(nullptr, *ntaxa);
  }
}

int* GetSimpleAdditionSequence(int* ntaxa) {
  int* seq = ivector(*ntaxa + 1);
  PutSimpleAdditionSequence(seq, ntaxa);
  return seq;
}

int* GetRandomAdditionSequence(int* ntaxa) {
  int* seq = ivector(*ntaxa + 1);
  PutRandomAdditionSequence(seq, ntaxa);
  return seq;
}

namespace {

// Lists into seq[1..] the taxa by first-appearance interval, intervals
// from..to in turn, taxa in number order within an interval. Positions of
// taxa in no listed interval stay as they were.
void ListByFirstInterval(int* seq, DATA* data, int from, int to) {
  const int n = *data->GetNTaxa();
  int k = 1;
  for (int j = from; j <= to; j++) {
    for (int t = 1; t <= n && k <= n; t++) {
      if (*data->GetFInt(t) == j) seq[k++] = t;
    }
  }
}

int StratStateCount(DATA* data) {
  if (!data->has_strat) return 0;
  return *data->GetNStates(data->GetStratChr());
}

}  // namespace

int* GetStratAdditionSequence(DATA* data) {
  int* seq = ivector(*data->GetNTaxa() + 1);
  ListByFirstInterval(seq, data, 1, StratStateCount(data));
  return seq;
}

void PutStratAdditionSequence(int* seq, DATA* data) {
  ListByFirstInterval(seq, data, 0, StratStateCount(data) - 1);
}

void PutDefaultLadder(NODE* tree, int ntaxa) {
  const int n = ntaxa;
  if (n < 2) return;
  tree[n + 1].ldesc = &tree[n - 1];
  tree[n + 1].rdesc = &tree[n];
  for (int k = 2; k <= n - 1; k++) {
    tree[n + k].ldesc = &tree[n - k];
    tree[n + k].rdesc = &tree[n + k - 1];
  }
  NODE* root = &tree[2 * n - 1];
  root->anc = nullptr;
  root->sister = nullptr;
  GetAncs(root);
  int count = n;
  ReorderNodes(tree, &count);
}

bool GetStepwiseAdditionTree(NODE* tree, int* seq, DATA* data, SearchConstraint* constraint) {
  int* ntaxa = data->GetNTaxa();
  const int n = *ntaxa;
  if (n < 2) return true;
  ParsimonyClass parsimony;

  NODE* root = &tree[n + 1];
  root->ldesc = &tree[seq[1]];
  root->rdesc = &tree[seq[2]];
  root->anc = nullptr;
  root->sister = nullptr;
  root->tip = false;
  root->fixed = false;
  GetAncs(root);
  int m = 1;

  for (int k = 3; k <= n; k++) {
    NODE* t = &tree[seq[k]];
    NODE* inner = &tree[n + m + 1];
    float best = kNoDebtYet;
    AddPosition chosen{nullptr, true};

    // Above the root first, then both branches below each internal node in
    // slot order, left before right; ties stay with the earlier position.
    for (int trial = 0; trial <= 2 * m; trial++) {
      // On thousands of taxa one addition takes minutes: a stop request
      // is answered between two trial positions.
      if (StopRequested()) return false;
      AddPosition at{nullptr, true};
      if (trial > 0) at = AddPosition{&tree[n + (trial + 1) / 2], trial % 2 == 1};
      root = Attach(root, inner, t, at);
      if (constraint != nullptr && !constraint->KeptWhileAdding(root, k == n, data->has_strat)) {
        root = Detach(root, inner, t, at);
        continue;
      }
      // Only the number is read; the working rows are not.
      const float debt = parsimony.TotalDebtOnly(root, data);
      if (debt < best) {
        best = debt;
        chosen = at;
      }
      root = Detach(root, inner, t, at);
    }

    root = Attach(root, inner, t, chosen);
    root->anc = nullptr;
    root->sister = nullptr;
    m++;
  }

  LadderizeRight(tree, ntaxa);
  return true;
}
