#include <algorithm>

#include "data/CharacterClasses.h"
#include "data/DATA.h"
#include "scoring/KeptFinalSets.h"
#include "scoring/ParsimonyClass.h"
#include "scoring/PassKernels.h"
#include "tree/NODE.h"
#include "tree/TreeStore.h"
#include "util/DeveloperSwitch.h"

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
//
// The same holds when links changed (another rooting, a rearrangement):
// a node whose descendants changed is made again going up like one whose
// rule changed, and one whose ancestor changed is made again going down;
// any post-order of the tree as it stands serves, since each set is made
// after the sets it is made from.
//
// Why the record is current. The final sets depend on the tip rows, the
// links and the ancestor marks. Every write of the matrix rows or marks
// draws a new revision of DATA, so a record whose revision still holds
// describes rows nobody has written since it was stamped, whichever tree
// array, scorer or setter did the writing; the links are compared node by
// node and the marks are read as they stand. When the rows were written
// since, the record's own copies (down-pass and final sets of the internal
// nodes) still describe the tree it was made for, as long as the taxa's
// rows are those it was made from (DATA::TaxaRevision, which no scoring
// draws): the final sets are then put back from the copy first.

namespace {

// MORVAKINE_PLAIN_REFRESH=1: a record is used only for the tree it was
// made for, with the rows as it left them (only marks may change); read
// once.
bool FollowsOnlyMarks() {
  static const bool on = DeveloperSwitchOn("MORVAKINE_PLAIN_REFRESH");
  return on;
}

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

void KeptFinalSets::Start(NODE* tree, NODE* root, const std::vector<PassStep>& steps,
                          const DATA* data) {
  started_ = false;
  ntaxa_ = *data->GetNTaxa();
  nchrs_ = *data->GetNChrs();
  stride_ = static_cast<size_t>(nchrs_) + 1;
  root_ = root->index;
  const size_t nodes = 2 * static_cast<size_t>(ntaxa_);
  ldesc_.assign(nodes, 0);
  rdesc_.assign(nodes, 0);
  anc_.assign(nodes, -1);
  fixed_.assign(nodes, 0);
  first_.assign(nodes, 0);
  down_.resize(nodes * stride_);
  final_.resize(nodes * stride_);
  taxa_revision_ = data->TaxaRevision();
  order_.clear();
  for (const PassStep& s : steps) {
    const NODE& node = tree[s.node];
    order_.push_back(s.node);
    ldesc_[s.node] = node.ldesc->index;
    rdesc_[s.node] = node.rdesc->index;
    anc_[s.node] = node.anc ? node.anc->index : -1;
    fixed_[s.node] = s.fixed ? 1 : 0;
    first_[s.node] = s.first;
  }
  ListCharacters(data, unord_, others_, false);
  counted_.assign(unord_.size(), 0);
  counted_chrs_.clear();
  node_steps_.assign(nodes, 0);
  on_path_.assign(nodes, 0);
  steps_known_ = false;
  steps_total_known_ = false;
  others_stale_ = false;
  strat_.Forget();
  packed_on_ = use_packed_;
}

int KeptFinalSets::DisjointAtParent(const DATA* data, int tip, int parent) {
  if (!started_ || !packed_on_) return -1;
  if (!gain_made_ || gain_taxa_ != data->TaxaRevision()) {
    gain_list_.clear();
    for (const ClassedChr& e : data->Classes().Chosen(ChrChoice::kTipGain))
      gain_list_.push_back(e.chr);
    gain_ok_ = packed_.SetGainChars(gain_list_);
    gain_made_ = true;
    gain_taxa_ = data->TaxaRevision();
  }
  return gain_ok_ ? packed_.DisjointAtParent(tip, parent) : -1;
}

void KeptFinalSets::KeepStrat(const DATA* data, bool undated) {
  if (!started_) return;
  sides_.assign(2 * static_cast<size_t>(ntaxa_), 0);
  for (int x : order_) sides_[x] = !fixed_[x] ? 0 : first_[x] == ldesc_[x] ? 1 : 2;
  strat_.Make(data, order_, ldesc_, rdesc_, sides_, undated);
}

void KeptFinalSets::Stamp(const DATA* data) {
  // The first stamp after Start: the sets just made are packed.
  if (!started_ && packed_on_) {
    packed_.Make(data->PassMatrix(), ntaxa_, unord_, order_, down_.data(), final_.data(), stride_);
    packed_.SetCounted(counted_);
    gain_made_ = false;
  }
  revision_ = data->RowsRevision();
  started_ = true;
  others_stale_ = false;
}

void KeptFinalSets::StampKeepingUnordered(const DATA* data) {
  revision_ = data->RowsRevision();
  others_stale_ = true;
}

bool KeptFinalSets::CountStepsOf(const std::vector<int>& chrs) {
  if (steps_known_ && chrs == counted_chrs_) return true;
  steps_known_ = false;
  counted_chrs_.clear();
  std::fill(counted_.begin(), counted_.end(), 0);
  size_t k = 0;
  for (int c : chrs) {
    while (k < unord_.size() && unord_[k] < c) ++k;
    if (k >= unord_.size() || unord_[k] != c) return false;
    counted_[k] = 1;
  }
  counted_chrs_ = chrs;
  if (packed_on_) packed_.SetCounted(counted_);
  return true;
}

long long KeptFinalSets::CountedSteps(StateSet** rows) {
  const int* uc = unord_.data();
  const unsigned char* counted = counted_.data();
  const int nu = static_cast<int>(unord_.size());
  if (!steps_known_) {
    // The joins of the down pass again, from the kept down-pass sets of
    // each node's descendants under the rule recorded for the node: the
    // steps that pass counted, node by node.
    for (int x : order_) {
      const int first = first_[x];
      const int second = (first == ldesc_[x]) ? rdesc_[x] : ldesc_[x];
      if (packed_on_) {
        node_steps_[x] = packed_.Steps(first, second, fixed_[x] != 0);
        continue;
      }
      const StateSet* a = DownOf(rows, first);
      const StateSet* b = DownOf(rows, second);
      int steps = 0;
      for (int k = 0; k < nu; ++k) {
        const int c = uc[k];
        int s = 0;
        if (fixed_[x])
          scoring_kernels::UnordJoinFixedSteps(a[c], b[c], s);
        else
          scoring_kernels::UnordJoinSteps(a[c], b[c], s);
        steps += s & counted[k];
      }
      node_steps_[x] = steps;
    }
    steps_known_ = true;
    steps_total_known_ = false;
  }
  // The total is kept up to date node by node (RemakeDown) once made,
  // while the record's internal nodes stay the same.
  if (!steps_total_known_) {
    steps_total_ = 0;
    for (int x : order_) steps_total_ += node_steps_[x];
    steps_total_known_ = true;
  }
  return steps_total_;
}

bool KeptFinalSets::Current(const DATA* data) const {
  return started_ && revision_ == data->RowsRevision() && ntaxa_ == *data->GetNTaxa() &&
         nchrs_ == *data->GetNChrs();
}

bool KeptFinalSets::LinksAsRecorded(const NODE* tree, const NODE* root) const {
  if (order_.empty() || root->index != root_) return false;
  for (int x : order_) {
    const NODE& node = tree[x];
    if (node.tip || !node.ldesc || !node.rdesc || node.ldesc->index != ldesc_[x] ||
        node.rdesc->index != rdesc_[x] || (node.anc ? node.anc->index : -1) != anc_[x])
      return false;
  }
  return true;
}

bool KeptFinalSets::Reshape(NODE* tree, bool& any, bool& links_changed) {
  int ntaxa = ntaxa_;
  NODE* root = GetRoot(tree, &ntaxa);
  if (!root || root->tip) return false;
  const size_t nodes = 2 * static_cast<size_t>(ntaxa_);
  dirty_.assign(nodes, 0);
  moved_.assign(nodes, 0);
  any = false;
  links_changed = false;
  // The ancestor search changes only marks between two refreshes, so the
  // tree mostly has the recorded links. A walk from the same root along
  // the same links reaches the same internal nodes and finds no changed
  // link, and the recorded order is still a post-order: the walk is then
  // left out.
  if (!LinksAsRecorded(tree, root)) {
    // A post-order of the internal nodes as the tree stands (each node
    // after both its descendants).
    new_order_.clear();
    walk_.clear();
    walk_.push_back(root->index);
    while (!walk_.empty()) {
      const int x = walk_.back();
      walk_.pop_back();
      const NODE& node = tree[x];
      if (x <= ntaxa_ || static_cast<size_t>(x) >= nodes || node.tip || !node.ldesc ||
          !node.rdesc || new_order_.size() >= nodes)
        return false;
      new_order_.push_back(x);
      for (const NODE* d : {node.ldesc, node.rdesc})
        if (!d->tip) walk_.push_back(d->index);
    }
    if (new_order_.size() != order_.size()) return false;
    std::reverse(new_order_.begin(), new_order_.end());
    for (int x : new_order_) {
      const NODE& node = tree[x];
      const int l = node.ldesc->index;
      const int r = node.rdesc->index;
      const int a = node.anc ? node.anc->index : -1;
      if (l != ldesc_[x] || r != rdesc_[x]) {
        ldesc_[x] = l;
        rdesc_[x] = r;
        dirty_[x] = 1;
        any = true;
        links_changed = true;
      }
      if (a != anc_[x]) {
        anc_[x] = a;
        moved_[x] = 1;
        any = true;
        links_changed = true;
      }
    }
    order_.swap(new_order_);
    root_ = root->index;
    // Other links may give other dates: the tree is dated afresh; and the
    // total of the node steps is summed afresh over the nodes as ordered.
    if (links_changed) strat_.Forget();
    steps_total_known_ = false;
  }
  for (int x : order_) {
    bool fixed = false;
    int first = 0;
    NodeRule(tree[x], fixed, first);
    if (fixed != (fixed_[x] != 0) || first != first_[x]) {
      dirty_[x] = 1;
      any = true;
    }
  }
  return true;
}

void KeptFinalSets::RestoreFinalRows(StateSet** rows) {
  // (Packed, the record keeps its copy of the final sets up to date too.)
  const int* uc = unord_.data();
  const int nu = static_cast<int>(unord_.size());
  for (int x : order_) {
    StateSet* out = rows[x];
    const StateSet* kept = &final_[x * stride_];
    for (int k = 0; k < nu; ++k) out[uc[k]] = kept[uc[k]];
  }
}

bool KeptFinalSets::RemakeDown(NODE* tree, StateSet** rows, int x) {
  const int* uc = unord_.data();
  const unsigned char* counted = counted_.data();
  const int nu = static_cast<int>(unord_.size());
  const int l = ldesc_[x];
  const int r = rdesc_[x];
  bool fixed = false;
  int first = 0;
  NodeRule(tree[x], fixed, first);
  fixed_[x] = fixed ? 1 : 0;
  first_[x] = first;
  // The node's strat charge follows its rule (the dates stay).
  strat_.Recharge(x, !fixed ? 0 : first == l ? 1 : 2);
  const int second = (first == l) ? r : l;
  if (packed_on_) {
    int counted_steps = 0;
    const bool packed_changed = packed_.Down(x, first, second, fixed, counted_steps);
    SetNodeSteps(x, counted_steps);
    return packed_changed;
  }
  const StateSet* a = DownOf(rows, first);
  const StateSet* b = DownOf(rows, second);
  StateSet* out = DownRow(x);
  // The counted steps of the node's join (kept once they are made: a
  // node not made again keeps its inputs, so its steps stand).
  int steps = 0;
  bool changed = false;
  // Two loops that differ in their kernel only: the node's rule (fixed or
  // not) is chosen once per node instead of once per character, as in the
  // sweeps of PlanPasses.cpp; kept apart for speed.
  if (fixed) {
    for (int k = 0; k < nu; ++k) {
      const int c = uc[k];
      int s = 0;
      const StateSet v = scoring_kernels::UnordJoinFixedSteps(a[c], b[c], s);
      steps += s & counted[k];
      changed |= v != out[c];
      out[c] = v;
    }
  } else {
    for (int k = 0; k < nu; ++k) {
      const int c = uc[k];
      int s = 0;
      const StateSet v = scoring_kernels::UnordJoinSteps(a[c], b[c], s);
      steps += s & counted[k];
      changed |= v != out[c];
      out[c] = v;
    }
  }
  SetNodeSteps(x, steps);
  return changed;
}

bool KeptFinalSets::RemakeFinal(StateSet** rows, int x) {
  if (packed_on_) {
    const int first = first_[x];
    return packed_.Final(x, anc_[x], first, first == ldesc_[x] ? rdesc_[x] : ldesc_[x],
                         fixed_[x] != 0, rows[x], FinalRow(x));
  }
  const bool changed = MakeFinal(rows, x);
  const int* uc = unord_.data();
  const int nu = static_cast<int>(unord_.size());
  const StateSet* made = rows[x];
  StateSet* copy = &final_[x * stride_];
  for (int k = 0; k < nu; ++k) copy[uc[k]] = made[uc[k]];
  return changed;
}

bool KeptFinalSets::MakeFinal(StateSet** rows, int x) {
  const int* uc = unord_.data();
  const int nu = static_cast<int>(unord_.size());
  const int anc = anc_[x];
  StateSet* out = rows[x];
  const StateSet* p = DownOf(rows, x);
  bool changed = false;
  if (anc < 0) {
    for (int k = 0; k < nu; ++k) {
      const int c = uc[k];
      changed |= p[c] != out[c];
      out[c] = p[c];
    }
    return changed;
  }
  const StateSet* up = rows[anc];
  const int first = first_[x];
  const StateSet* a = DownOf(rows, first);
  if (fixed_[x]) {
    for (int k = 0; k < nu; ++k) {
      const int c = uc[k];
      const StateSet v = scoring_kernels::UnordFinalFixed(up[c], p[c], a[c]);
      changed |= v != out[c];
      out[c] = v;
    }
  } else {
    const StateSet* b = DownOf(rows, first == ldesc_[x] ? rdesc_[x] : ldesc_[x]);
    for (int k = 0; k < nu; ++k) {
      const int c = uc[k];
      const StateSet v = scoring_kernels::UnordFinal(up[c], p[c], a[c], b[c]);
      changed |= v != out[c];
      out[c] = v;
    }
  }
  return changed;
}

void KeptFinalSets::UpdateDownSets(NODE* tree, StateSet** rows) {
  down_changed_.assign(2 * static_cast<size_t>(ntaxa_), 0);
  for (int x : order_) {
    if (!dirty_[x] && !down_changed_[ldesc_[x]] && !down_changed_[rdesc_[x]]) continue;
    dirty_[x] = 1;
    down_changed_[x] = RemakeDown(tree, rows, x) ? 1 : 0;
  }
}

void KeptFinalSets::UpdateFinalSets(StateSet** rows) {
  final_changed_.assign(2 * static_cast<size_t>(ntaxa_), 0);
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
    const int x = *it;
    const int anc = anc_[x];
    if (!dirty_[x] && !moved_[x] && (anc < 0 || !final_changed_[anc])) continue;
    final_changed_[x] = RemakeFinal(rows, x) ? 1 : 0;
  }
}

// The same sets as Update makes, when the caller knows that the mark of
// one tip is all that changed. Only the rule of the tip's parent can then
// have changed. Going up, Update makes again exactly the nodes from that
// parent up to the first whose down-pass set comes out as it was (each
// node above a changed one has a changed descendant, and no other node
// has); going down, exactly those nodes and every node whose ancestor's
// final set changed. That is the walk below: up the path, then from its
// top down into a child only when the child is on the path or the node's
// final set changed (a node off the path whose final set stood has no
// node of the path below it, the path being one line of ancestors).
//
// With several tips the parents whose rule changed are followed one after
// another: after each the record is what Update makes for the marks of the
// tips followed so far as they stand and the others as recorded, which is
// the one-tip case again for the next.
bool KeptFinalSets::FollowMarkOf(NODE* tree, StateSet** rows, int parent) {
  bool fixed = false;
  int first = 0;
  NodeRule(tree[parent], fixed, first);
  if (fixed == (fixed_[parent] != 0) && first == first_[parent]) return false;
  path_.clear();
  for (int x = parent; x >= 0; x = anc_[x]) {
    path_.push_back(x);
    on_path_[x] = 1;
    if (!RemakeDown(tree, rows, x)) break;
  }
  walk_.clear();
  walk_.push_back(path_.back());
  while (!walk_.empty()) {
    const int x = walk_.back();
    walk_.pop_back();
    const bool changed = RemakeFinal(rows, x);
    for (int d : {ldesc_[x], rdesc_[x]})
      if (d > ntaxa_ && (changed || on_path_[d])) walk_.push_back(d);
  }
  for (int x : path_) on_path_[x] = 0;
  return true;
}

KeptFinalSets::Outcome KeptFinalSets::UpdateAfterMarkOf(NODE* tree, DATA* data, int tip) {
  return UpdateAfterMarksOf(tree, data, &tip, 1);
}

KeptFinalSets::Outcome KeptFinalSets::UpdateAfterMarksOf(NODE* tree, DATA* data, const int* tips,
                                                         int count) {
  if (!Current(data)) return Update(tree, data);
  if (!SameCharacters(data)) return Outcome::kStale;
  for (int k = 0; k < count; ++k) {
    const int tip = tips[k];
    if (tip < 1 || tip > ntaxa_ || !tree[tip].tip || tree[tip].anc == nullptr)
      return Update(tree, data);
  }
  StateSet** rows = data->PassMatrix();
  bool any = false;
  for (int k = 0; k < count; ++k)
    if (FollowMarkOf(tree, rows, tree[tips[k]].anc->index)) any = true;
  if (!any) return others_stale_ ? Outcome::kUpdated : Outcome::kCurrent;
  data->RowsWritten();
  return Outcome::kUpdated;
}

// The lists of characters depend on the classes alone, and every change of
// those draws a new taxa revision: while it holds, the lists need no
// comparing.
bool KeptFinalSets::SameCharacters(const DATA* data) {
  return taxa_revision_ == data->TaxaRevision() || ListCharacters(data, unord_, others_, true);
}

KeptFinalSets::Outcome KeptFinalSets::UpdateIfStale(NODE* tree, DATA* data) {
  if (!Current(data) || !SameCharacters(data)) return Update(tree, data);
  return others_stale_ ? Outcome::kUpdated : Outcome::kCurrent;
}

bool KeptFinalSets::Describes(NODE* tree) const {
  if (!started_) return false;
  int ntaxa = ntaxa_;
  const NODE* root = GetRoot(tree, &ntaxa);
  if (!root || root->tip || !LinksAsRecorded(tree, root)) return false;
  for (int x : order_) {
    bool fixed = false;
    int first = 0;
    NodeRule(tree[x], fixed, first);
    if (fixed != (fixed_[x] != 0) || first != first_[x]) return false;
  }
  return true;
}

KeptFinalSets::Outcome KeptFinalSets::Update(NODE* tree, DATA* data) {
  if (!started_ || ntaxa_ != *data->GetNTaxa() || nchrs_ != *data->GetNChrs() ||
      taxa_revision_ != data->TaxaRevision() || !ListCharacters(data, unord_, others_, true))
    return Outcome::kStale;
  const bool rows_current = revision_ == data->RowsRevision();
  bool any = false;
  bool links_changed = false;
  if (!Reshape(tree, any, links_changed) ||
      (FollowsOnlyMarks() && (links_changed || !rows_current))) {
    // The record may be half changed: it is no longer used.
    started_ = false;
    return Outcome::kStale;
  }
  if (rows_current && !any) return others_stale_ ? Outcome::kUpdated : Outcome::kCurrent;
  StateSet** rows = data->PassMatrix();
  if (!rows_current) RestoreFinalRows(rows);
  if (any) {
    UpdateDownSets(tree, rows);
    UpdateFinalSets(rows);
  }
  data->RowsWritten();
  return Outcome::kUpdated;
}

void ParsimonyClass::RefreshFullFS(NODE* tree, DATA* data) {
  FinishRefresh(tree, data, kept.Update(tree, data));
}

void ParsimonyClass::RefreshAfterMarkOf(NODE* tree, DATA* data, const NODE* tip) {
  FinishRefresh(tree, data, kept.UpdateAfterMarkOf(tree, data, tip->index));
}

void ParsimonyClass::RefreshAfterMarksOf(NODE* tree, DATA* data, const int* tips, int count) {
  FinishRefresh(tree, data, kept.UpdateAfterMarksOf(tree, data, tips, count));
}

void ParsimonyClass::FinishRefresh(NODE* tree, DATA* data, KeptFinalSets::Outcome outcome) {
  const float debt_before = debt;
  const int chr_before = chr;
  if (outcome == KeptFinalSets::Outcome::kStale) {
    // Made afresh and kept (MakeFullFS leaves no record when the tree has
    // no internal node).
    state_sets = data->PassMatrix();
    planned.FullFinalSets(*this, tree, data, &kept);
  } else {
    if (outcome == KeptFinalSets::Outcome::kUpdated && !kept.Others().empty()) {
      int ntaxa = *data->GetNTaxa();
      NODE* root = GetRoot(tree, &ntaxa);
      for (int c : kept.Others()) GetFinalSet(root, data, &c);
    }
    state_sets = data->PassMatrix();
    kept.Stamp(data);
  }
  debt = debt_before;
  chr = chr_before;
}
