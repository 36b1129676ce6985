#include <iostream>
#include <utility>

#include "data/DATA.h"
#include "search/HeuristicSearchClass.h"
#include "search/SearchConstraint.h"
#include "tree/Cube.h"
#include "tree/Reroot.h"
#include "tree/TreeStore.h"
#include "util/ConsoleWait.h"

namespace {

// After rerooting a copy above the pruned node, that node must be one side
// of the root; the other side is returned, or null (after the consistency
// message and the typed number) when the copy is not as expected.
NODE* OtherSideOfRoot(NODE* tree, NODE* pruned, int* ntaxa) {
  NODE* root = GetRoot(tree, ntaxa);
  if (root->ldesc == pruned) return root->rdesc;
  if (root->rdesc == pruned) return root->ldesc;
  std::cout << "\t\tUnable to obtain target node\n";
  PrintTree(tree, ntaxa);
  WaitForTypedNumber();
  return nullptr;
}

// The descendant link of parent that holds child, or null.
NODE** LinkTo(NODE* parent, NODE* child) {
  if (parent->ldesc == child) return &parent->ldesc;
  if (parent->rdesc == child) return &parent->rdesc;
  return nullptr;
}

}  // namespace

long long HeuristicSearchClass::GetTreesJudged() const { return trees_judged; }

void HeuristicSearchClass::AcceptBestDebt(float d, int& ntrees) {
  const int old = ntrees;
  DiscardOptimalTrees(ntrees);
  // The island's cubes sit right above the stored trees; keep them tabling
  // island trees 1..island_size at their new places.
  if (ntrees != old)
    for (int k = 1; k <= island_size; ++k) {
      std::swap(cube_stack[ntrees + k], cube_stack[old + k]);
      if (rooting_screen) std::swap(cube_hash[ntrees + k], cube_hash[old + k]);
    }
  best_debt = d;
}

// Swaps the island trees in turn (the island grows and restarts meanwhile)
// until every tree has been swapped or a stored optimal tree was met.
void HeuristicSearchClass::SingleHeuristicSearch(DATA* data, int& ntrees) {
  while (swap_index < island_size && !CutShort()) {
    // Between two island trees the search can be taken up again exactly.
    if (!checkpoint_file.empty()) CheckpointWithinReplicate(ntrees);
    abort_swap = false;
    ++swap_index;
    std::cout << "\tSwapping Tree " << swap_index << " of " << island_size << std::flush;
    if (swap_index > 1 && !cube_stack[ntrees + swap_index][0][0]) {
      std::cout << "\t Identical topology\n";
      abort_swap = true;
    } else {
      GetPrunedNode(GetRoot(island_trees[swap_index], ntaxa), data, ntrees);
    }
    // A swap cut short by a stop request ends its line too.
    if (!abort_swap || rep_cut_short) std::cout << "\n";
    if (hit_optimal) break;
  }
}

// Pre-order over the tree being swapped, left first: every node below node
// is pruned once. A tip or a cherry has one rooting and is regrafted from
// prune_tree; a larger clade is tried in each of its rootings.
void HeuristicSearchClass::GetPrunedNode(NODE* node, DATA* data, int& ntrees) {
  NODE* desc[2] = {node->ldesc, node->rdesc};
  for (NODE* d : desc) {
    if (abort_swap) return;
    if (d->tip || (d->ldesc->tip && d->rdesc->tip)) {
      CopyTree(island_trees[swap_index], prune_tree, ntaxa);
      UnfixTree(prune_tree, ntaxa);
      NODE* p = &prune_tree[d->index];
      RerootWithoutReorder(prune_tree, p, ntaxa);
      NODE* s = OtherSideOfRoot(prune_tree, p, ntaxa);
      if (s != nullptr && !s->tip) GetTargetNode(prune_tree, p, s, data, ntrees);
    } else {
      ReRootPrunedNode(d, d, data, ntrees);
    }
    if (abort_swap) return;
    if (!d->tip) GetPrunedNode(d, data, ntrees);
  }
}

// Pre-order over the pruned clade of top in the tree being swapped, left
// first: each branch of the clade but the top's right one becomes the
// clade's rooting in clade_tree, which is then regrafted everywhere.
void HeuristicSearchClass::ReRootPrunedNode(NODE* node, NODE* top, DATA* data, int& ntrees) {
  NODE* desc[2] = {node->ldesc, node->rdesc};
  for (NODE* c : desc) {
    if (abort_swap) return;
    if (!(node == top && c == node->rdesc)) {
      CopyTree(island_trees[swap_index], clade_tree, ntaxa);
      UnfixTree(clade_tree, ntaxa);
      NODE* p = &clade_tree[top->index];
      RerootWithoutReorder(clade_tree, p, ntaxa);
      NODE* s = OtherSideOfRoot(clade_tree, p, ntaxa);
      if (s != nullptr) {
        RerootClade(clade_tree, p, &clade_tree[c->index], ntaxa);
        // The visit of the top's left branch leaves the clade in its own
        // rooting; the other swaps differ from the usual one only in the
        // rootings it changes (SwapTbr.cpp).
        const bool own = node == top && c == node->ldesc;
        if (!s->tip && (own || swap_moves != SwapMoves::kSpr))
          GetTargetNode(clade_tree, p, s, data, ntrees);
        if (!own && swap_moves != SwapMoves::kRerooting)
          ReconnectAtCut(clade_tree, p, s, data, ntrees);
      }
    }
    if (abort_swap) return;
    if (!c->tip) ReRootPrunedNode(c, top, data, ntrees);
  }
}

// Pre-order below node in tree, left first: every branch of the remaining
// side except the two just below it (which with the pruned clade removed
// are the branch it came from) receives the pruned clade.
void HeuristicSearchClass::GetTargetNode(NODE* tree, NODE* pruned, NODE* node, DATA* data,
                                         int& ntrees) {
  const bool below_root_side = node->anc != nullptr && node->anc->anc != nullptr;
  NODE* desc[2] = {node->ldesc, node->rdesc};
  for (NODE* t : desc) {
    if (abort_swap) return;
    if (below_root_side) RegraftSubtree(tree, &pruned->index, &t->index, data, ntrees);
    if (abort_swap) return;
    if (!t->tip) GetTargetNode(tree, pruned, t, data, ntrees);
  }
}

// Makes one rearrangement in swap_tree (the clade of node p, with the root
// above it, moved onto the branch above node t) and judges it
// (JudgeSwapTree).
void HeuristicSearchClass::RegraftSubtree(NODE* tree, int* p, int* t, DATA* data, int& ntrees) {
  if (CutShort()) return;
  CountJudged();
  // Without strata a rearrangement that surely scores above the island is
  // judged no further: the full procedure below would drop it at its first
  // test, having changed nothing but swap_tree, which every rearrangement
  // makes afresh.
  if (!data->has_strat && parsimony.RegraftAbove(tree, *p, *t, data, island_debt)) return;
  CopyTree(tree, swap_tree, ntaxa);
  NODE* pruned = &swap_tree[*p];
  NODE* hold = pruned->anc;
  NODE* other = pruned->sister;

  if (hold->anc != nullptr) {
    NODE* grand = hold->anc;
    NODE** link = LinkTo(grand, hold);
    if (link == nullptr) {
      std::cout << "\n\n***\tCan't Obtain Hold_Node\n";
      WaitForTypedNumber();
      return;
    }
    *link = other;
    other->anc = grand;
  } else {
    other->anc = nullptr;
  }

  NODE* target = &swap_tree[*t];
  NODE* above = target->anc;
  NODE** link = above != nullptr ? LinkTo(above, target) : nullptr;
  if (link == nullptr) {
    std::cout << "\n\n***\tRegraft Failed\n";
    WaitForTypedNumber();
    return;
  }
  hold->rdesc = target;
  hold->ldesc = pruned;
  hold->anc = above;
  pruned->anc = hold;
  *link = hold;
  target->anc = hold;
  JudgeSwapTree(data, ntrees);
}

void HeuristicSearchClass::JudgeSwapTree(DATA* data, int& ntrees) {
  Reroot(swap_tree, &swap_tree[root_taxon], ntaxa);
  // A rearrangement no rooting of which keeps every constraint clade is not
  // judged; with strata each rooting is checked again (beginAncSearch).
  if (constraint != nullptr &&
      !constraint->KeptAsSplits(GetRoot(swap_tree, ntaxa), data->has_strat))
    return;

  if (data->has_strat) {
    beginAncSearch(data, ntrees);
    return;
  }

  // Only the number is read below, never the working rows.
  const float d = parsimony.TotalDebtOnly(&swap_tree[*ntaxa + 1], data);
  if (!(d <= island_debt)) return;
  AddTreeToCube(swap_tree, work_cube, ntaxa);

  if (d == best_debt) {
    if (HitStoredOptimal(work_cube, ntrees)) {
      abort_swap = true;
      if (!stored_known_only) std::cout << "\t*** Found a previous optimal cladogram\n";
      return;
    }
  } else if (d < best_debt) {
    AcceptBestDebt(d, ntrees);
  }

  // Without dates every island cube is marked (the start tree and each
  // tree joined here).
  if (d == island_debt) {
    if (MarkedInIsland(work_cube, ntrees)) return;
  } else if (d < island_debt) {
    RestartIsland(d, "cladogram");
  }

  if (IslandHasRoom()) JoinIsland(swap_tree, true, ntrees);
}
