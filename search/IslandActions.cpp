#include <iostream>

#include "data/DATA.h"
#include "search/AdditionSequence.h"
#include "search/HeuristicSearchClass.h"
#include "tree/Cube.h"
#include "tree/Reroot.h"
#include "tree/TreeStore.h"

// The named actions the swap, the ancestor search and the replicate loop
// share on the island and the stored optimal trees.

// Only the marked cubes need comparing: the stored trees are tabled by
// CloseIsland, which unmarks a cube exactly when an earlier marked cube
// equals it, so the first stored cube equal to any cube is a marked one.
int HeuristicSearchClass::StoredOptimalIndex(bool** cube, int ntrees) {
  if (stored_hidden) return 0;
  for (int i = 1; i <= ntrees; ++i)
    if (cube_stack[i][0][0] && CompareCubes(cube, cube_stack[i], ntaxa)) return i;
  return 0;
}

bool HeuristicSearchClass::HitStoredOptimal(bool** cube, int ntrees) {
  const int hit = StoredOptimalIndex(cube, ntrees);
  if (hit == 0) return false;
  // Known, but no hit (the fusing of an island at the best debt).
  if (stored_known_only) return true;
  hit_optimal = true;
  CreditHit(hit);
  return true;
}

bool HeuristicSearchClass::MarkedInIsland(bool** cube, int ntrees) {
  for (int k = ntrees + 1; k <= ntrees + island_size; ++k)
    if (cube_stack[k][0][0] && CompareCubes(cube, cube_stack[k], ntaxa)) return true;
  return false;
}

void HeuristicSearchClass::RestartIsland(float d, const char* what) {
  island_size = 0;
  swap_index = 0;
  island_debt = d;
  std::cout << "\t Better " << what << " of length " << d << "\n";
  abort_swap = true;
}

bool HeuristicSearchClass::IslandHasRoom() const { return island_size < channel; }

void HeuristicSearchClass::JoinIsland(NODE* tree, bool marked, int ntrees) {
  ++island_size;
  TableCube(tree, ntrees + island_size);
  cube_stack[ntrees + island_size][0][0] = marked;
  CopyTree(tree, island_trees[island_size], ntaxa);
}

bool HeuristicSearchClass::NextRootingSlot(NODE* tree, int& slot) {
  NODE* root = GetRoot(tree, ntaxa);
  while (++slot <= 2 * *ntaxa - 1)
    if (&tree[slot] != root->ldesc && &tree[slot] != root->rdesc) return true;
  return false;
}

NODE* HeuristicSearchClass::RootingAt(NODE* tree, int slot) {
  CopyTree(tree, rooting_tree, ntaxa);
  Reroot(rooting_tree, &rooting_tree[slot], ntaxa);
  if (!IsAdmissibleRooting(rooting_tree)) return nullptr;
  return rooting_tree;
}

NODE* HeuristicSearchClass::NextAdmissibleRooting(NODE* tree, int& slot) {
  while (NextRootingSlot(tree, slot))
    if (NODE* rooting = RootingAt(tree, slot)) return rooting;
  return nullptr;
}

// Every repetition starts from a tree without ancestors: the first one
// leaves every tip it visits unfixed, so the later ones start alike.
void HeuristicSearchClass::SearchAncestors(NODE* tree, NODE* root, DATA* data, int& ntrees) {
  if (!anc_search_type) {
    StartWalkBound(tree, root, data, nullptr);
    FullAncSearch(tree, root, 1, data, ntrees);
    walk_bound_now = false;
    return;
  }
  // ANCREPS may ask for a million walks: a stop request ends the loop, not
  // only each walk (after a stop the search judges nothing more, so the
  // sequences not drawn change nothing).
  for (int r = 1; r <= anc_search_reps && !CutShort(); ++r) {
    PutRandomAdditionSequence(addition_sequence, ntaxa);
    if (r > 1) UnfixTree(tree, ntaxa);
    StartWalkBound(tree, root, data, addition_sequence);
    HeuristicAncSearch(tree, root, 1, data, ntrees);
    walk_bound_now = false;
  }
}

void HeuristicSearchClass::TipGains(NODE* t, DATA* data, float& g, float& g2) {
  NODE* s = t->sister;
  g = -1.0f;
  g2 = -1.0f;
  if (s->fixed) return;
  float m = 0.0f;
  float save = 0.0f;
  QuickMorphDebt(t, data, &m);
  if (*data->GetFInt(t) >= 0) QuickStratSavings(t, data, &save);
  if (m > save) return;
  g = save - m;
  if (!s->tip) return;
  float ssave = 0.0f;
  float sm = 0.0f;
  if (*data->GetFInt(s) >= 0) QuickStratSavings(s, data, &ssave);
  QuickMorphDebt(s, data, &sm);
  g2 = ssave - sm;
}
