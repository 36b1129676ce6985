#include <cmath>
#include <cstdint>

#include "data/DATA.h"
#include "search/FastPathSwitches.h"
#include "search/HeuristicSearchClass.h"
#include "tree/Cube.h"
#include "tree/TreeStore.h"

// The rooting screen. With a stratigraphic character every rearrangement of
// the swap is judged at each of its admissible rootings, and almost all of
// them are ruled out by the ceiling bound (CeilingCannotReachIsland) at
// once. Such a rooting leaves nothing behind but its addition sequences
// drawn: so for it the full total debt and the cube comparisons are work
// that cannot decide anything, when both can be told beforehand.
//
// Why the morph part of the total debt is the same at every rooting. When
// no character is polymorphic, the plain passes run: Fitch's down pass for
// the unordered characters and the interval (Farris) down pass for the
// ordered ones. On tip sets that are state sets (unordered) or ranges of
// states (ordered), both count the least number of weighted steps of any
// assignment of states to the nodes that gives each tip a state of its
// set; a missing cell (empty set) takes no part, which is the same least
// number on the tree with that tip left out. That least number is a sum
// over the branches, and a branch joins the same two nodes wherever the
// root is: it belongs to the unrooted tree. (No tip is fixed here: the
// trees the swap rearranges are made without ancestors.) So TotalDebt of
// a rooting is M + S, M the same for all rootings of one rearrangement and
// S the rooting's strat debt (the dates of GetStratDebt are those of
// TotalDebt's own dating).
//
// Why M + S is the same float. With whole weights whose charges sum below
// 2^24 (the bound below covers every charge TotalDebt and GetStratDebt can
// make, at 4 times the states per node and character), every partial sum
// of either is a whole number a float holds exactly, so TotalDebt is the
// float of the exact sum M + S, in whatever order it adds, and so is
// M + S here. M is taken once per rearrangement as TotalDebt less
// GetStratDebt of the rearranged tree or of its first admissible rooting
// (TotalDebtOnly: the same float; the working rows it leaves are not read
// before the final-set passes make them again from the tips).
//
// Why the cube comparisons can be skipped. A rooting's comparisons can only
// succeed when a marked stored or island cube tables a rooted tree of the
// same unrooted topology. Each cube slot keeps a hash of the split set of
// the tree it tables; the hash is a function of the split set alone, so a
// tree that shares the unrooted topology has the same hash. When no marked
// cube has the rearrangement's hash, no rooting can be known already and
// the comparisons would all fail; an equal hash (the same topology or a
// collision) sends every rooting through the comparisons. The island and
// the stored trees change only in an ancestor search, after which the hash
// is looked up again. A rooting that goes on to the ceiling and the
// ancestor search gets the whole procedure from the comparisons on, so
// work_cube, the working rows and the dates are what they always were
// (FinishAncSearch reads work_cube with ANCREPS of 2 or more).
//
// With every taxon dated, the rootings are judged without being made
// (RootingEdges): a rooting that is not admissible, or that the bound rules
// out while the cubes are clear, leaves no trace but its draws. What making
// it would have left is remade before it is read: rooting_tree is copied
// afresh for the next rooting made, the outgroup marks of internal nodes
// are derived again by every admissibility test, and the dates and working
// rows are written by the TotalDebt of the next rooting that goes on (the
// ceiling passes and the ancestor search read them only after it).

namespace {

uint64_t Mix64(uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return x;
}

// A fixed value per taxon; a clade's value is the sum over its taxa.
uint64_t TaxonKey(int t) { return Mix64(0x9e3779b97f4a7c15ULL * static_cast<uint64_t>(t) + 1); }

struct CladeSum {
  uint64_t value;
  int size;
  bool has_first;
};

// Post-order below node: adds the split of every internal node other than
// the root and its right descendant (which splits like the left one) that
// has two taxa or more on each side, seen from the side without taxon 1.
CladeSum AddSplits(NODE* node, NODE* root, int n, uint64_t all, uint64_t& hash) {
  if (node->tip) return CladeSum{TaxonKey(node->index), 1, node->index == 1};
  const CladeSum l = AddSplits(node->ldesc, root, n, all, hash);
  const CladeSum r = AddSplits(node->rdesc, root, n, all, hash);
  const CladeSum c{l.value + r.value, l.size + r.size, l.has_first || r.has_first};
  if (node != root && node != root->rdesc && c.size >= 2 && c.size <= n - 2)
    hash += Mix64(c.has_first ? all - c.value : c.value);
  return c;
}

// The weights and cells under which the morph part is the same at every
// rooting and TotalDebt is exact (see the note above).
bool MorphIsRootInvariant(DATA* data) {
  const int n = *data->GetNTaxa();
  const int nchrs = *data->GetNChrs();
  const int strat = data->GetStratChr();
  unsigned long long** rows = data->PassMatrix();
  if (rows == nullptr || strat < 1 || strat > nchrs) return false;
  if (!data->GetInc(strat) || *data->GetNStates(strat) < 2) return false;
  double bound = 0.0;
  for (int c = 1; c <= nchrs; ++c) {
    const int ns = *data->GetNStates(c);
    if (ns < 2 || !data->GetInc(c)) continue;
    const int type = *data->GetChrType(c);
    if (type != 0 && type != 1 && type != 4) return false;
    const float w = *data->GetChrWeight(c);
    if (!(w >= 0.0f) || w > 1048576.0f || w != std::trunc(w)) return false;
    bound += static_cast<double>(w) * 2.0 * n * 4.0 * (ns > 64 ? 64 : ns);
    if (type == 4) continue;
    if (data->GetPolymorph(0, c)) return false;
    if (type != 1) continue;
    for (int t = 1; t <= n; ++t) {
      const unsigned long long set = rows[t][c];
      if (set == 0ULL) continue;
      const unsigned long long low = set >> __builtin_ctzll(set);
      if ((low & (low + 1ULL)) != 0ULL) return false;
    }
  }
  return bound < 16777216.0;
}

}  // namespace

uint64_t HeuristicSearchClass::UnrootedHash(NODE* tree) {
  NODE* root = GetRoot(tree, ntaxa);
  uint64_t hash = 0;
  if (root != nullptr && !root->tip) AddSplits(root, root, *ntaxa, all_taxa_key, hash);
  return hash;
}

void HeuristicSearchClass::PrepareFastPaths(DATA* data) {
  rooting_screen = false;
  screen_all_rootings = false;
  known_rooting_debt = false;
  decide_ceiling_early = false;
  verify_fast_paths = FastPathVerifyRequested();
  skip_saveless_tips = quick_morph_nonnegative && !FastPathOff("gains");
  leaf_debt_from_kept = !FastPathOff("leaves");
  walk_tells_marks = leaf_debt_from_kept && !FastPathOff("marks");
  parsimony.KeepStratCharges(leaf_debt_from_kept && !FastPathOff("strat"));
  // The packed record keeps what it made from the weights while the taxa
  // stay; the ratchet changes weights within a replicate, so a run with it
  // keeps the plain record (the same debts, as the switch test shows).
  parsimony.UsePackedFinalSets(!FastPathOff("packed") && ratchet_iterations == 0);
  PrepareTipGainCount(data);
  PrepareWalkBound(data);
  if (FastPathOff("screen") || !data->has_strat || single_outgroup) return;
  if (!MorphIsRootInvariant(data)) return;
  all_taxa_key = 0;
  for (int t = 1; t <= *ntaxa; ++t) all_taxa_key += TaxonKey(t);
  cube_hash.assign(static_cast<size_t>(cube_stack.len()) + 1, 0);
  rooting_screen = true;
  screen_all_rootings = *ntaxa >= 4 && !FastPathOff("edges");
  known_rooting_debt = !FastPathOff("known");
  decide_ceiling_early = max_savings_method && quick_morph_nonnegative && !FastPathOff("decide");
  for (int t = 1; t <= *ntaxa; ++t)
    if (*data->GetFInt(t) < 0) screen_all_rootings = false;
  outgroup_tips.assign(static_cast<size_t>(*ntaxa) + 1, 0);
  for (int t = 1; t <= *ntaxa; ++t) outgroup_tips[t] = GetOutgroup(t) ? 1 : 0;
}

bool HeuristicSearchClass::RootingScreenHolds(DATA* data) { return MorphIsRootInvariant(data); }

void HeuristicSearchClass::TableCube(NODE* tree, int slot) {
  AddTreeToCube(tree, cube_stack[slot], ntaxa);
  if (rooting_screen) cube_hash[slot] = UnrootedHash(tree);
}

bool HeuristicSearchClass::MarkedCubeHasHash(uint64_t hash, int ntrees) const {
  for (int k = 1; k <= ntrees + island_size; ++k)
    if (cube_hash[k] == hash && cube_stack[k][0][0]) return true;
  return false;
}

void HeuristicSearchClass::StartRootingScreen(RearrangementScreen& screen, int ntrees, DATA* data) {
  screen.morph_known = false;
  screen.cubes_clear = false;
  screen.edges_made = false;
  if (!rooting_screen) return;
  screen.hash = UnrootedHash(swap_tree);
  screen.cubes_clear = !MarkedCubeHasHash(screen.hash, ntrees);
  if (!screen_all_rootings) return;
  // The rearranged tree is one of its own rootings: its morph part serves
  // them all.
  NODE* root = GetRoot(swap_tree, ntaxa);
  const float total = parsimony.TotalDebtOnly(root, data);
  screen.morph =
      static_cast<int64_t>(total) - static_cast<int64_t>(parsimony.GetStratDebt(root, data));
  screen.morph_known = true;
  rooting_edges.Make(swap_tree, *ntaxa, data, outgroup_tips, outgroup_set);
  screen.edges_made = true;
}

bool HeuristicSearchClass::EdgesRuleOut(int slot, DATA* data, int ntrees,
                                        RearrangementScreen& screen) {
  if (!screen.edges_made) return false;
  if (!rooting_edges.Admissible(slot)) {
    if (verify_fast_paths && RootingAt(swap_tree, slot) != nullptr)
      FastPathMismatch("admissibility of a rooting", 0.0, 1.0);
    return true;
  }
  if (!screen.cubes_clear || !CeilingBoundApplies()) return false;
  const float ws = *data->GetChrWeight(data->GetStratChr());
  const float d =
      static_cast<float>(screen.morph + static_cast<int64_t>(ws) * rooting_edges.StratSteps(slot));
  const double bound = rooting_edges.SavingsBound(slot);
  if (!SavingsBoundRulesOut(bound, d)) return false;
  if (verify_fast_paths) {
    NODE* rooting = RootingAt(swap_tree, slot);
    if (rooting == nullptr) FastPathMismatch("admissibility of a rooting", 1.0, 0.0);
    AddTreeToCube(rooting, work_cube, ntaxa);
    if (StoredOptimalIndex(work_cube, ntrees) != 0 || MarkedInIsland(work_cube, ntrees))
      FastPathMismatch("a rooting known already", 0.0, 1.0);
    const float full = parsimony.TotalDebt(GetRoot(rooting, ntaxa), data);
    if (full != d) FastPathMismatch("total debt of a rooting (all at once)", d, full);
    const double full_bound = SavingsBoundOf(rooting, data);
    if (full_bound != bound) FastPathMismatch("savings bound of a rooting", bound, full_bound);
  }
  DrawCeilingSequences();
  ++rootings_screened_out;
  return true;
}

void HeuristicSearchClass::AfterAncestorSearch(RearrangementScreen& screen, int ntrees) {
  if (rooting_screen) screen.cubes_clear = !MarkedCubeHasHash(screen.hash, ntrees);
}

bool HeuristicSearchClass::ScreenRulesOut(NODE* tree, NODE* root, DATA* data, int ntrees,
                                          RearrangementScreen& screen) {
  if (!rooting_screen) return false;
  if (verify_fast_paths && screen.cubes_clear) {
    AddTreeToCube(tree, work_cube, ntaxa);
    if (StoredOptimalIndex(work_cube, ntrees) != 0 || MarkedInIsland(work_cube, ntrees))
      FastPathMismatch("a rooting known already", 0.0, 1.0);
  }
  if (!screen.morph_known) {
    const float total = parsimony.TotalDebtOnly(root, data);
    screen.morph =
        static_cast<int64_t>(total) - static_cast<int64_t>(parsimony.GetStratDebt(root, data));
    screen.morph_known = true;
  }
  const float d =
      static_cast<float>(screen.morph + static_cast<int64_t>(parsimony.GetStratDebt(root, data)));
  // What TotalDebt leaves besides the dates: the working rows written, so
  // that no final sets kept from before count as current.
  data->RowsWritten();
  if (verify_fast_paths) {
    const float full = parsimony.TotalDebt(root, data);
    if (full != d) FastPathMismatch("total debt of a rooting", d, full);
  }
  if (!CeilingCannotReachIsland(tree, data, d)) {
    screen.rooting_debt = d;
    return false;
  }
  SkipMaxStratSavings(tree);
  ++rootings_screened_out;
  return true;
}

bool HeuristicSearchClass::KnownRootingDebt(NODE* tree, NODE* root, DATA* data, int ntrees,
                                            const RearrangementScreen& screen, float& d) {
  if (!rooting_screen || !known_rooting_debt) return false;
  d = screen.rooting_debt;
  // The state the full procedure leaves from here on: work_cube tables the
  // rooting (its comparisons cannot succeed while the cubes are clear), the
  // dates are this rooting's (ScreenRulesOut dated it), the working rows
  // count as written, and the scorer holds what TotalDebt leaves in it.
  // (With the cubes not clear the comparisons were made before the screen.)
  if (screen.cubes_clear) {
    AddTreeToCube(tree, work_cube, ntaxa);
    if (verify_fast_paths &&
        (StoredOptimalIndex(work_cube, ntrees) != 0 || MarkedInIsland(work_cube, ntrees)))
      FastPathMismatch("a rooting known already", 0.0, 1.0);
  }
  if (verify_fast_paths) {
    const float full = parsimony.TotalDebt(root, data);
    if (full != d) FastPathMismatch("total debt of a rooting let through", d, full);
  }
  parsimony.debt = d;
  if (*data->GetNChrs() >= 1) parsimony.chr = *data->GetNChrs();
  return true;
}
