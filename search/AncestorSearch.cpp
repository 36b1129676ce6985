#include <algorithm>
#include <cstring>
#include <iostream>

#include "data/DATA.h"
#include "search/AdditionSequence.h"
#include "search/FastPathSwitches.h"
#include "search/HeuristicSearchClass.h"
#include "search/SearchConstraint.h"
#include "tree/Cube.h"
#include "tree/Reroot.h"
#include "tree/TreeStore.h"

// Tables tree in work_cube and compares it with the marked stored optimal
// trees, then with the marked island trees. True when the topology is known
// already: a stored optimal one ends the replicate (the hit is credited), an
// island one needs no ancestor search.
bool HeuristicSearchClass::TopologyAlreadyKnown(NODE* tree, int& ntrees) {
  AddTreeToCube(tree, work_cube, ntaxa);
  if (HitStoredOptimal(work_cube, ntrees)) {
    abort_swap = true;
    if (!stored_known_only) std::cout << "\t*** Topology identical to a previous optimal tree\n";
    return true;
  }
  return MarkedInIsland(work_cube, ntrees);
}

// Judges the rearranged tree in swap_tree: under a single outgroup taxon its
// one rooting, otherwise every admissible rooting in slot order. A topology
// already stored as optimal ends the replicate; one already in the island,
// or whose debt ceiling cannot reach the island debt, is not searched.
void HeuristicSearchClass::beginAncSearch(DATA* data, int& ntrees) {
  if (single_outgroup) {
    if (constraint != nullptr &&
        !constraint->KeptAtRooting(swap_tree, GetRoot(swap_tree, ntaxa)->index))
      return;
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
    SearchAncestors(swap_tree, root, data, ntrees);
    return;
  }

  RearrangementScreen screen;
  StartRootingScreen(screen, ntrees, data);
  int slot = 0;
  while (NextRootingSlot(swap_tree, slot)) {
    // A rooting that breaks a constraint clade is not judged (KeptAsSplits
    // of this rearrangement was made by RegraftSubtree).
    if (constraint != nullptr && !constraint->KeptAtRooting(swap_tree, slot)) continue;
    if (EdgesRuleOut(slot, data, ntrees, screen)) continue;
    NODE* rooting = RootingAt(swap_tree, slot);
    if (rooting == nullptr) continue;
    NODE* root = GetRoot(rooting, ntaxa);
    // With the cubes clear of this topology the comparisons cannot succeed;
    // they are made (and work_cube tabled) only for a rooting that goes on.
    const bool compare_later = screen.cubes_clear;
    if (!compare_later && TopologyAlreadyKnown(rooting, ntrees)) return;
    if (ScreenRulesOut(rooting, root, data, ntrees, screen)) continue;
    float d;
    if (!KnownRootingDebt(rooting, root, data, ntrees, screen, d)) {
      if (compare_later && TopologyAlreadyKnown(rooting, ntrees)) return;
      d = parsimony.TotalDebt(root, data);
      if (CeilingCannotReachIsland(rooting, data, d)) {
        SkipMaxStratSavings(rooting);
        continue;
      }
    }
    const float s = CeilingForTest(rooting, data, d);
    if (!(d <= island_debt + s)) continue;
    topology_stored = false;
    SearchAncestors(rooting, root, data, ntrees);
    AfterAncestorSearch(screen, ntrees);
  }
}

// Exhaustive search: tip depth (a taxon number) is tried fixed (unless its
// sister is fixed) and then unfixed, and the remaining tips are decided in
// taxon order; each complete assignment goes to FinishAncSearch. Leaves the
// tips depth..n unfixed.
//
// marks_debt is the debt of the marks as they stand when the caller knows
// it (the unfixed branch has its parent's marks); the exact bound reads it.
void HeuristicSearchClass::FullAncSearch(NODE* tree, NODE* root, int depth, DATA* data, int& ntrees,
                                         double marks_debt) {
  // A stop request ends the walk here and not only at its leaves: tied gains
  // branch both ways, so on large trees the walk can run for a long time
  // between two complete assignments.
  if (CutShort()) return;
  ++walk_nodes;
  if (SkipTiedAssignments(tree, root, depth, data, nullptr, false)) return;
  int unused = kAnythingChanged;
  if (WalkBoundCuts(tree, root, depth, data, ntrees, marks_debt, unused, false)) return;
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
    FullAncSearch(tree, root, depth + 1, data, ntrees, marks_debt);
}

// Heuristic search over the tips in addition_sequence order: the tip at
// position depth is fixed when its estimated net gain is not negative and
// not below its sister tip's, left unfixed when the gain is not positive or
// the sister's is as good, and both are followed on ties. Leaves the tips
// from position depth on unfixed.
//
// since_refresh tells what the caller changed since this search's refresh
// one level up, when it knows: kNothingChanged (it only read the gains of
// a tip it left as it was) or the number of the one tip whose mark it
// changed; links and rows it did not touch. The refresh here then visits
// only what that reaches (nothing at all when the kept final sets are
// still current), which is what a whole refresh would find. marks_debt:
// as in FullAncSearch.
void HeuristicSearchClass::HeuristicAncSearch(NODE* tree, NODE* root, int depth, DATA* data,
                                              int& ntrees, int since_refresh, double marks_debt) {
  if (CutShort()) return;  // as in FullAncSearch
  ++walk_nodes;
  if (SkipTiedAssignments(tree, root, depth, data, addition_sequence, true)) return;
  // Cut before the refresh: a cut level leaves the rows as a leaf's debt
  // does, and every caller refreshes the whole tree or returns after it.
  if (WalkBoundCuts(tree, root, depth, data, ntrees, marks_debt, since_refresh, true)) return;
  if (!leaf_debt_from_kept || since_refresh == kAnythingChanged)
    parsimony.RefreshFullFS(tree, data);
  else if (since_refresh != kNothingChanged)
    parsimony.RefreshAfterMarkOf(tree, data, &tree[since_refresh]);
  else if (!parsimony.FinalSetsKept(data))
    parsimony.RefreshFullFS(tree, data);
  NODE* t = &tree[addition_sequence[depth]];
  const bool was_fixed = t->fixed;
  float g;
  float g2;
  TipGains(t, data, g, g2);
  const bool last = depth >= *ntaxa;
  bool fixed_first = false;
  const long long reshaped_before = walk_trees_reshaped;
  if (g >= 0.0f && g >= g2) {
    fixed_first = true;
    t->Fix();
    if (last)
      FinishAncSearch(tree, root, data, ntrees, t->index);
    else
      HeuristicAncSearch(tree, root, depth + 1, data, ntrees, t->index);
  }
  if (g <= 0.0f || (g > 0.0f && g2 >= g)) {
    t->Unfix();
    // The branch above may have joined trees to the island, which puts
    // the tree in its ladderized form: its links can have changed. When
    // none joined, it changed only the marks of the tips from this
    // position on (each level leaves its own tip unfixed), and the scorer
    // follows those marks alone.
    int changed = fixed_first ? kAnythingChanged : was_fixed ? t->index : kNothingChanged;
    if (fixed_first && walk_tells_marks && walk_trees_reshaped == reshaped_before) {
      parsimony.RefreshAfterMarksOf(tree, data, &addition_sequence[depth], *ntaxa - depth + 1);
      if (verify_fast_paths && !parsimony.KeptRecordDescribes(tree))
        FastPathMismatch("record of a tree whose marks alone changed", 0.0, 1.0);
      changed = kNothingChanged;
    }
    if (last)
      FinishAncSearch(tree, root, data, ntrees, changed);
    else
      HeuristicAncSearch(tree, root, depth + 1, data, ntrees, changed,
                         was_fixed ? kUnknownDebt : marks_debt);
  }
  t->Unfix();
}

// Judges one complete ancestor assignment against the island: worse is
// dropped, better empties the island, equal joins it (with two or more
// heuristic repetitions, unless the same assignment of the same topology is
// already there). The first tree of a topology added is its representative.
void HeuristicSearchClass::FinishAncSearch(NODE* tree, NODE* root, DATA* data, int& ntrees,
                                           int changed) {
  if (CutShort()) return;
  if (shadow_left >= 0) {
    CheckCutLeaf(tree, root, data);
    return;
  }
  CountJudged();
  const float d = AssignmentDebt(tree, root, data, changed);
  if (!(d <= island_debt)) return;
  if (d < best_debt) AcceptBestDebt(d, ntrees);
  if (d < island_debt) {
    RestartIsland(d, "strat tree");
  } else if (anc_search_reps > 1) {
    for (int k = island_size; k >= 1; --k) {
      bool** cube = cube_stack[ntrees + k];
      if (cube[0][0] && CompareAncs(island_trees[k], tree, ntaxa) &&
          CompareCubes(cube, work_cube, ntaxa))
        return;
    }
  }
  if (!IslandHasRoom()) return;
  ++walk_trees_reshaped;
  LadderizeRight(tree, ntaxa);
  // The first tree of a topology added is its representative.
  JoinIsland(tree, !topology_stored, ntrees);
  topology_stored = true;
}

// The heuristic descent remakes the final sets at every level and then
// changes one tip's mark; between two complete assignments only the marks
// change. The debt of each assignment is therefore counted from the final
// sets the scorer keeps (the same float TotalDebt gives, see
// ParsimonyClass::TotalDebtAfterRefresh), which leaves them kept, so the
// descent's next refresh remakes only what a changed mark reaches rather
// than the whole tree. Nothing after the assignment reads the rows of the
// plain unordered characters before making them again: the next level
// refreshes them, and every other reader scores or makes final sets first.
//
// Where the walk knows what it changed since the scorer's last refresh or
// debt of the tree (changed: one tip's mark, or nothing), the scorer is
// told so and brings its record up to date from that tip alone, without
// comparing every link and rule of the tree with the record's. The claim
// holds because between two refreshes of a walk level the walk only reads
// gains and then sets or clears the one mark of its level; the links
// change only where a tree joins the island (it is ladderized), and after
// a branch that may have done so the walk says kAnythingChanged. Under
// MORVAKINE_VERIFY the record is compared with the tree all the same.
float HeuristicSearchClass::AssignmentDebt(NODE* tree, NODE* root, DATA* data, int changed) {
  if (!leaf_debt_from_kept) return parsimony.TotalDebt(root, data);
  const bool told = walk_tells_marks && changed != kAnythingChanged;
  const float d = told
                      ? parsimony.TotalDebtAfterMarkOf(
                            tree, root, data, changed == kNothingChanged ? nullptr : &tree[changed])
                      : parsimony.TotalDebtAfterRefresh(tree, root, data);
  if (verify_fast_paths) {
    if (told && !parsimony.KeptRecordDescribes(tree))
      FastPathMismatch("record of a tree whose marks alone changed", 0.0, 1.0);
    const int* dates = data->GetFInt(0);
    if (dates != nullptr) verify_dates.assign(dates, dates + 2 * *ntaxa);
    const float full = parsimony.TotalDebt(root, data);
    if (std::memcmp(&d, &full, sizeof d) != 0) FastPathMismatch("debt of an assignment", d, full);
    if (dates != nullptr && !std::equal(verify_dates.begin(), verify_dates.end(), dates))
      FastPathMismatch("node dates of an assignment", 0.0, 1.0);
  }
  return d;
}
