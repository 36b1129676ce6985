// Tree fusing (Goloboff 1999; TNT's tfuse) after a replicate's swapping
// and ratchet: the replicate's best tree (island tree 1) takes, one at a
// time, a subtree from a stored optimal tree where both trees hold a clade
// of the same taxa and hold it differently (tree/CladeExchange.h). Each
// tree so made is judged as the swap judges a rearrangement
// (JudgeSwapTree): in every admissible rooting, with the ancestor search of
// each, against the stored optimal trees and the island. So a tree of
// lower debt restarts the island with it, a new tree of the island's debt
// joins the island, as when the swap makes them.
//
// A stored optimal tree met: while the island is above the best debt the
// replicate has come down onto a stored optimum, and that ends it with a
// hit, as when the swap meets one. An island at the best debt is an island
// of optimal trees of its own, and an exchange is no swap: its trees need
// not be in the stored island, so ending the replicate there would lose
// them. There the stored tree met is only known (stored_known_only): it is
// not judged further, no hit is counted, and the island is closed as
// usual.
//
// The order: the donors are the stored optimal trees that stand for their
// topology (marked cubes), in the order they are stored, copied as the
// fusing begins (a lower best debt found meanwhile discards the stored
// trees, not the copies). For each donor in turn the recipient's
// exchanges are judged in the donor's post-order; the first that lowers
// the island debt makes the new island tree 1 the recipient, and the
// donors are gone through again from the first, until a whole round over
// them lowers nothing. Then the island is swapped as any island is (its
// new trees from the first not yet swapped); when that lowers the debt
// again the fusing is repeated. Every round lowers the debt or ends the
// loop, so it ends.
//
// The clades: both trees are compared in their rooting on the root taxon
// with their ancestor marks cleared, so a clade is one side of a branch of
// the unrooted tree (the side without the root taxon) and fusing exchanges
// parts of the branching pattern; the judging then tries the rootings and
// the ancestors of the result afresh. The stored trees are only read: the
// direction from the replicate's tree into a stored tree is not tried
// (such a tree is judged against the replicate's island, and one that is
// better than a stored tree but not than the island would have to be kept
// apart from it).
//
// The first replicate has no stored tree to fuse with; fusing begins with
// the second. Nothing here draws from the random stream but the ancestor
// searches of the judged trees, which draw in the order they are judged,
// as the swap's do: the run is the same for a seed and every --threads,
// and a run without FUSE draws nothing more.
#include <iostream>

#include "data/DATA.h"
#include "search/HeuristicSearchClass.h"
#include "tree/CladeExchange.h"
#include "tree/OwnedTree.h"
#include "tree/OwnedTreeList.h"
#include "tree/Reroot.h"
#include "tree/TreeStore.h"

void HeuristicSearchClass::FuseReplicate(DATA* data, NODE** optimal, int& ntrees) {
  int count = 0;
  for (int i = 1; i <= ntrees; ++i)
    if (cube_stack[i][0][0]) ++count;
  if (count == 0) return;
  OwnedTreeList donors(count, *ntaxa);
  int k = 0;
  for (int i = 1; i <= ntrees; ++i) {
    if (!cube_stack[i][0][0]) continue;
    ++k;
    CopyTree(optimal[i], donors[k], ntaxa);
    UnfixTree(donors[k], ntaxa);
    Reroot(donors[k], &donors[k][root_taxon], ntaxa);
  }
  // Every tree of the island has been swapped (the ratchet, when it puts
  // the island back, leaves swap_index at 0): only trees the fusing brings
  // in are swapped after it.
  swap_index = island_size;
  const float start = island_debt;
  std::cout << "\tFusing with " << count << " stored optimal tree(s) of length " << best_debt
            << "\n";
  for (;;) {
    FuseWithDonors(donors, count, data, ntrees);
    if (hit_optimal || rep_cut_short) return;
    if (swap_index >= island_size) break;
    const float fused = island_debt;
    std::cout << "\tFused to length " << fused << ": swapping the island\n";
    SingleHeuristicSearch(data, ntrees);
    if (hit_optimal || rep_cut_short) return;
    if (!(island_debt < fused)) break;
  }
  std::cout << "\tFusing done: length " << island_debt;
  if (island_debt < start) std::cout << " (was " << start << ")";
  std::cout << "\n";
}

void HeuristicSearchClass::FuseWithDonors(NODE** donors, int count, DATA* data, int& ntrees) {
  OwnedTree recipient(*ntaxa);
  bool lowered = true;
  while (lowered && !CutShort()) {
    lowered = false;
    for (int k = 1; k <= count && !lowered; ++k) {
      const float before = island_debt;
      CopyTree(island_trees[1], recipient, ntaxa);
      UnfixTree(recipient, ntaxa);
      Reroot(recipient, &recipient[root_taxon], ntaxa);
      if (!TakeCladesFrom(recipient, donors[k], data, ntrees)) continue;
      if (hit_optimal || rep_cut_short) return;
      lowered = island_debt < before;
    }
  }
}

bool HeuristicSearchClass::TakeCladesFrom(NODE* recipient, NODE* donor, DATA* data, int& ntrees) {
  for (const CladePair& p : ExchangeableClades(recipient, donor, ntaxa)) {
    if (CutShort()) return true;
    CountJudged();
    CopyTree(recipient, swap_tree, ntaxa);
    ExchangeClade(swap_tree, p.recipient, donor, p.donor, ntaxa);
    const float before = island_debt;
    abort_swap = false;
    stored_known_only = island_debt == best_debt;
    JudgeSwapTree(data, ntrees);
    stored_known_only = false;
    if (hit_optimal || island_debt < before) return true;
  }
  return false;
}
