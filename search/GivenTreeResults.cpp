#include <cstdlib>
#include <ctime>
#include <limits>

#include "data/DATA.h"
#include "search/HeuristicSearchClass.h"
#include "tree/Cube.h"
#include "tree/TreeStore.h"

// The ancestor search run on a tree the user gave, outside a search.

float HeuristicSearchClass::BestAncestorsOnTree(NODE* tree, DATA* data, int& assignments) {
  assignments = 0;
  UnfixTree(tree, ntaxa);
  if (!data->has_strat) return parsimony.TotalDebt(GetRoot(tree, ntaxa), data);

  // Each tree gets the generator in the same state, so its result does not
  // depend on the trees scored before it.
  srand(seed_set ? seed : static_cast<unsigned int>(time(nullptr)));
  if (channel == 0) channel = max_trees;
  AllocateWorkingStorage(data);
  CheckQuickMorphSign(data);
  PrepareWalkBound(data);
  PrepareTipGainCount(data);

  // No optimal trees are stored: every assignment is judged against an
  // island that starts empty at an unbounded debt.
  int ntrees = 0;
  island_size = 0;
  swap_index = 0;
  best_debt = std::numeric_limits<float>::max();
  island_debt = best_debt;
  topology_stored = false;
  abort_swap = false;
  hit_optimal = false;
  CopyTree(tree, swap_tree, ntaxa);
  AddTreeToCube(swap_tree, work_cube, ntaxa);
  SearchAncestors(swap_tree, GetRoot(swap_tree, ntaxa), data, ntrees);

  const float debt = island_debt;
  assignments = island_size;
  // The island's trees are ladderized copies: same clades and sisters, so
  // each tip's mark carries over to the tree as given.
  if (island_size >= 1) {
    for (int t = 1; t <= *ntaxa; ++t) tree[t].fixed = island_trees[1][t].fixed;
  }
  ReleaseWorkingStorage();
  return island_size >= 1 ? debt : parsimony.TotalDebt(GetRoot(tree, ntaxa), data);
}
