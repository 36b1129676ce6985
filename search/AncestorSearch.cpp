#include <iostream>

#include "data/DATA.h"
#include "search/AdditionSequence.h"
#include "search/HeuristicSearchClass.h"
#include "tree/Cube.h"
#include "tree/Reroot.h"
#include "tree/TreeStore.h"

namespace {

// Index of the first marked cube among 1..ntrees equal to the work cube, or
// 0 when none is.
int FindMarkedOptimal(bool*** cubes, bool** work, int ntrees, int* ntaxa) {
  for (int i = 1; i <= ntrees; ++i)
    if (cubes[i][0][0] && CompareCubes(work, cubes[i], ntaxa)) return i;
  return 0;
}

// True when a marked island cube (ntrees+1..ntrees+size) equals the work
// cube.
bool MarkedInIsland(bool*** cubes, bool** work, int ntrees, int size, int* ntaxa) {
  for (int k = ntrees + 1; k <= ntrees + size; ++k)
    if (cubes[k][0][0] && CompareCubes(work, cubes[k], ntaxa)) return true;
  return false;
}

}  // namespace

// Tables tree in work_cube and compares it with the marked stored optimal
// trees, then with the marked island trees. True when the topology is known
// already: a stored optimal one ends the replicate (the hit is credited), an
// island one needs no ancestor search.
bool HeuristicSearchClass::TopologyAlreadyKnown(NODE* tree, int& ntrees) {
  AddTreeToCube(tree, work_cube, ntaxa);
  const int hit = FindMarkedOptimal(cube_stack, work_cube, ntrees, ntaxa);
  if (hit != 0) {
    hit_optimal = true;
    abort_swap = true;
    CreditHit(hit);
    std::cout << "\t*** Topology identical to a previous optimal tree\n";
    return true;
  }
  return MarkedInIsland(cube_stack, work_cube, ntrees, island_size, ntaxa);
}

// Judges the rearranged tree in swap_tree: under a single outgroup taxon its
// one rooting, otherwise every admissible rooting in slot order. A topology
// already stored as optimal ends the replicate; one already in the island,
// or whose debt ceiling cannot reach the island debt, is not searched.
void HeuristicSearchClass::beginAncSearch(DATA* data, int& ntrees) {
  const int n = *ntaxa;
  if (single_outgroup) {
    if (TopologyAlreadyKnown(swap_tree, ntrees)) return;
    NODE* root = GetRoot(swap_tree, ntaxa);
    const float d = parsimony.TotalDebt(root, data);
    if (CeilingCannotReachIsland(swap_tree, data, d)) {
      SkipMaxStratSavings(swap_tree);
      return;
    }
    const float s = MaxStratSavings(swap_tree, data, &anc_search_reps, max_savings_method);
    if (!(d - s <= island_debt)) return;
    topology_stored = false;
    if (!anc_search_type) {
      FullAncSearch(swap_tree, root, 1, data, ntrees);
    } else {
      for (int r = 1; r <= anc_search_reps; ++r) {
        PutRandomAdditionSequence(addition_sequence, ntaxa);
        HeuristicAncSearch(swap_tree, root, 1, data, ntrees);
      }
    }
    return;
  }

  NODE* sroot = GetRoot(swap_tree, ntaxa);
  NODE* left = sroot->ldesc;
  NODE* right = sroot->rdesc;
  for (int i = 1; i <= 2 * n - 1; ++i) {
    if (&swap_tree[i] == left || &swap_tree[i] == right) continue;
    CopyTree(swap_tree, rooting_tree, ntaxa);
    Reroot(rooting_tree, &rooting_tree[i], ntaxa);
    if (!IsAdmissibleRooting(rooting_tree)) continue;
    NODE* root = GetRoot(rooting_tree, ntaxa);
    if (TopologyAlreadyKnown(rooting_tree, ntrees)) return;
    const float d = parsimony.TotalDebt(root, data);
    if (CeilingCannotReachIsland(rooting_tree, data, d)) {
      SkipMaxStratSavings(rooting_tree);
      continue;
    }
    const float s = MaxStratSavings(rooting_tree, data, &anc_search_reps, max_savings_method);
    if (!(d <= island_debt + s)) continue;
    topology_stored = false;
    if (!anc_search_type) {
      FullAncSearch(rooting_tree, root, 1, data, ntrees);
    } else {
      for (int r = 1; r <= anc_search_reps; ++r) {
        PutRandomAdditionSequence(addition_sequence, ntaxa);
        if (r > 1) UnfixTree(rooting_tree, ntaxa);
        HeuristicAncSearch(rooting_tree, root, 1, data, ntrees);
      }
    }
  }
}

// Exhaustive search: tip depth (a taxon number) is tried fixed (unless its
// sister is fixed) and then unfixed, and the remaining tips are decided in
// taxon order; each complete assignment goes to FinishAncSearch. Leaves the
// tips depth..n unfixed.
void HeuristicSearchClass::FullAncSearch(NODE* tree, NODE* root, int depth, DATA* data,
                                         int& ntrees) {
  if (SkipTiedAssignments(tree, root, depth, data, nullptr, false)) return;
  NODE* t = &tree[depth];
  const bool sister_fixed = t->sister->fixed;
  const bool last = depth >= *ntaxa;
  if (!sister_fixed) {
    t->Fix();
    if (last)
      FinishAncSearch(tree, root, data, ntrees);
    else
      FullAncSearch(tree, root, depth + 1, data, ntrees);
  }
  t->Unfix();
  if (last)
    FinishAncSearch(tree, root, data, ntrees);
  else
    FullAncSearch(tree, root, depth + 1, data, ntrees);
}

// Heuristic search over the tips in addition_sequence order: the tip at
// position depth is fixed when its estimated net gain is not negative and
// not below its sister tip's, left unfixed when the gain is not positive or
// the sister's is as good, and both are followed on ties. Leaves the tips
// from position depth on unfixed.
void HeuristicSearchClass::HeuristicAncSearch(NODE* tree, NODE* root, int depth, DATA* data,
                                              int& ntrees) {
  if (SkipTiedAssignments(tree, root, depth, data, addition_sequence, true)) return;
  parsimony.RefreshFullFS(tree, data);
  NODE* t = &tree[addition_sequence[depth]];
  NODE* s = t->sister;
  float g = -1.0f;
  float g2 = -1.0f;
  if (!s->fixed) {
    float m = 0.0f;
    float save = 0.0f;
    QuickMorphDebt(t, data, &m);
    if (*data->GetFInt(t) >= 0) QuickStratSavings(t, data, &save);
    if (!(m > save)) {
      g = save - m;
      if (s->tip) {
        float ssave = 0.0f;
        float sm = 0.0f;
        if (*data->GetFInt(s) >= 0) QuickStratSavings(s, data, &ssave);
        QuickMorphDebt(s, data, &sm);
        g2 = ssave - sm;
      }
    }
  }
  const bool last = depth >= *ntaxa;
  if (g >= 0.0f && g >= g2) {
    t->Fix();
    if (last)
      FinishAncSearch(tree, root, data, ntrees);
    else
      HeuristicAncSearch(tree, root, depth + 1, data, ntrees);
  }
  if (g <= 0.0f || (g > 0.0f && g2 >= g)) {
    t->Unfix();
    if (last)
      FinishAncSearch(tree, root, data, ntrees);
    else
      HeuristicAncSearch(tree, root, depth + 1, data, ntrees);
  }
  t->Unfix();
}

// Judges one complete ancestor assignment against the island: worse is
// dropped, better empties the island, equal joins it (with two or more
// heuristic repetitions, unless the same assignment of the same topology is
// already there). The first tree of a topology added is its representative.
void HeuristicSearchClass::FinishAncSearch(NODE* tree, NODE* root, DATA* data, int& ntrees) {
  if (CutShort()) return;
  ++trees_judged;
  const float d = parsimony.TotalDebt(root, data);
  if (!(d <= island_debt)) return;
  if (d < best_debt) AcceptBestDebt(d, ntrees);
  if (d < island_debt) {
    island_size = 0;
    swap_index = 0;
    island_debt = d;
    std::cout << "\t Better strat tree of length " << d << "\n";
    abort_swap = true;
  } else if (anc_search_reps > 1) {
    for (int k = island_size; k >= 1; --k) {
      bool** cube = cube_stack[ntrees + k];
      if (cube[0][0] && CompareAncs(island_trees[k], tree, ntaxa) &&
          CompareCubes(cube, work_cube, ntaxa))
        return;
    }
  }
  if (island_size < channel) {
    ++island_size;
    LadderizeRight(tree, ntaxa);
    bool** cube = cube_stack[ntrees + island_size];
    AddTreeToCube(tree, cube, ntaxa);
    if (!topology_stored) {
      cube[0][0] = true;
      topology_stored = true;
    } else {
      cube[0][0] = false;
    }
    CopyTree(tree, island_trees[island_size], ntaxa);
  }
}
