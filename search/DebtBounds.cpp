#include <algorithm>
#include <cmath>
#include <cstring>

#include "data/CharacterClasses.h"
#include "data/DATA.h"
#include "data/StateSet.h"
#include "search/AdditionSequence.h"
#include "search/FastPathSwitches.h"
#include "search/HeuristicSearchClass.h"
#include "tree/TreeStore.h"

// Morphological steps that fixing a tip would add: the tip's states then
// stand at its parent node, so every character whose tip set shares no
// state with the parent's final set (left by MakeFullFS) costs a change.
void HeuristicSearchClass::QuickMorphDebt(NODE* tip, DATA* data, float* out) {
  const int t = tip->index;
  const int a = tip->anc->index;
  if (tip_gain_counted) {
    // Every character of the estimate is plain unordered of one whole
    // weight w whose sums are exact: the single-precision sum adds w once
    // per character that costs a change, so it is that count times w, which
    // the scorer's packed record gives while the rows hold its final sets.
    const int k = parsimony.KeptDisjointAtParent(data, t, a);
    if (k >= 0) {
      *out = k == 0 || tip_gain_weight == 0.0f ? 0.0f : tip_gain_weight * static_cast<float>(k);
      if (verify_fast_paths) {
        float full = 0.0f;
        QuickMorphDebtOfRows(tip, data, &full);
        if (std::memcmp(&full, out, sizeof full) != 0)
          FastPathMismatch("morph estimate of a tip", *out, full);
      }
      return;
    }
  }
  QuickMorphDebtOfRows(tip, data, out);
}

// Whether every character of the tip estimate is plain unordered of one
// whole weight and their sum can never leave the whole numbers a float
// holds exactly (MORVAKINE_PLAIN=tipgain turns the count off).
void HeuristicSearchClass::PrepareTipGainCount(DATA* data) {
  tip_gain_counted = false;
  if (FastPathOff("tipgain")) return;
  const std::vector<ClassedChr>& chrs = data->Classes().Chosen(ChrChoice::kTipGain);
  if (chrs.empty()) return;
  const float w = *data->GetChrWeight(chrs[0].chr);
  if (!(std::fabs(w) <= 1048576.0f && w == std::trunc(w))) return;
  if (static_cast<double>(std::fabs(w)) * static_cast<double>(chrs.size()) >= 16777216.0) return;
  for (const ClassedChr& e : chrs)
    if (e.cls != ChrClass::kPlainUnordered || !(*data->GetChrWeight(e.chr) == w)) return;
  tip_gain_weight = w;
  tip_gain_counted = true;
}

void HeuristicSearchClass::QuickMorphDebtOfRows(NODE* tip, DATA* data, float* out) {
  const int t = tip->index;
  const int a = tip->anc->index;
  unsigned long long** rows = data->PassMatrix();
  const unsigned long long* trow = rows[t];
  const unsigned long long* prow = rows[a];
  // Summed in character order, as single-precision additions.
  float sum = 0.0f;
  for (const ClassedChr& e : data->Classes().Chosen(ChrChoice::kTipGain)) {
    const int c = e.chr;
    const unsigned long long tset = trow[c];
    const unsigned long long pset = prow[c];
    if (tset == 0ULL || (tset & pset) != 0ULL) continue;
    const float w = *data->GetChrWeight(c);
    if (e.cls == ChrClass::kPlainUnordered) {
      sum += w;
    } else {
      const int gap = tset > pset ? data->MinState(t, c) - data->MaxState(a, c)
                                  : data->MinState(a, c) - data->MaxState(t, c);
      sum += w * static_cast<float>(gap);
    }
  }
  *out = sum;
}

// Stratigraphic debt that fixing a tip would save: the intervals of its
// sister's lineage that the ancestor's own range fills, that is
// w * min(LInt - FInt + 1, FInt(sister) - FInt), and nothing unless the tip
// appears before its sister.
float StratSavings(int ft, int lt, int fs, float w) {
  if (!(ft < fs)) return 0.0f;
  if (fs > lt) return w * static_cast<float>(lt - ft + 1);
  return w * static_cast<float>(fs - ft);
}

void HeuristicSearchClass::QuickStratSavings(NODE* tip, DATA* data, float* out) {
  *out = StratSavings(*data->GetFInt(tip), *data->GetLInt(tip), *data->GetFInt(tip->sister),
                      *data->GetChrWeight(data->GetStratChr()));
}

// A bound of the debt ceiling. Every greedy pass fixes tips one at a time
// and adds, for each tip it fixes, its strat savings less its morph
// estimate (heuristic ceiling) or its strat savings alone (strat ceiling).
// The strat savings of a tip depend only on its own range and the date of
// its sister, which the passes do not change; so when the morph estimates
// cannot be negative, no pass adds more than U, the sum of the positive
// strat savings of all tips, and neither does the largest of them. Sums of
// non-negative floats only grow with their terms, whatever their order, up
// to a rounding of at most one part in 2^23 per addition; the margin below
// covers that, so a tree judged here could never pass the ceiling test.
//
// The morph estimate of a tip adds, per character whose tip set shares no
// state with its parent's final set, the weight (unordered) or the weight
// times the distance from the one set to the other (ordered). With no
// negative weight that is never negative, unless an ordered distance is:
// that needs two disjoint sets that interleave, such as {0,2} and {1}.
// The ordered passes make every internal set from tip sets by
// intersections, spans between two ranges and copies of one side, so when
// every tip cell of an ordered character is a range of states (or
// missing), every set is, and disjoint ranges never interleave.
void HeuristicSearchClass::CheckQuickMorphSign(DATA* data) {
  quick_morph_nonnegative = false;
  const int n = *data->GetNTaxa();
  unsigned long long** rows = data->PassMatrix();
  if (rows == nullptr) return;
  for (const ClassedChr& e : data->Classes().Chosen(ChrChoice::kTipGain)) {
    const int c = e.chr;
    if (!(*data->GetChrWeight(c) >= 0.0f)) return;
    if (e.cls != ChrClass::kPlainOrdered) continue;
    for (int t = 1; t <= n; ++t) {
      const unsigned long long set = rows[t][c];
      if (set != 0ULL && !state_set::IsRange(set)) return;
    }
  }
  quick_morph_nonnegative = true;
}

bool HeuristicSearchClass::CeilingCannotReachIsland(NODE* tree, DATA* data, float d) {
  if (!CeilingBoundApplies()) return false;
  return SavingsBoundRulesOut(SavingsBoundOf(tree, data), d);
}

double HeuristicSearchClass::SavingsBoundOf(NODE* tree, DATA* data) {
  double bound = 0.0;
  for (int t = 1; t <= *ntaxa; ++t) {
    if (*data->GetFInt(t) < 0) continue;
    float save = 0.0f;
    QuickStratSavings(&tree[t], data, &save);
    if (save > 0.0f) bound += save;
  }
  return bound;
}

bool HeuristicSearchClass::CeilingBoundApplies() const {
  return anc_search_reps >= 1 && !(max_savings_method && !quick_morph_nonnegative);
}

bool HeuristicSearchClass::SavingsBoundRulesOut(double bound, float d) const {
  const int n = *ntaxa;
  if (!(bound == bound)) return false;
  bound *= 1.0 + 1.2e-7 * (n + 2);
  const double gap = static_cast<double>(d) - bound - static_cast<double>(island_debt);
  const double margin = 1e-6 * (std::fabs(static_cast<double>(d)) + bound +
                                std::fabs(static_cast<double>(island_debt)));
  return gap > margin + 1e-30;
}

void HeuristicSearchClass::SkipMaxStratSavings(NODE* tree) {
  DrawCeilingSequences();
  if (anc_search_reps >= 1) UnfixTree(tree, ntaxa);
}

void HeuristicSearchClass::DrawCeilingSequences() {
  SkipRandomAdditionSequences(ntaxa, anc_search_reps);
}

// The debt ceiling of a tree: the largest saving found by reps greedy passes
// over fresh random tip orders. Leaves every tip of the tree unfixed and
// addition_sequence overwritten.
float HeuristicSearchClass::MaxStratSavings(NODE* tree, DATA* data, int* reps, bool method) {
  float result = 0.0f;
  NODE* root = GetRoot(tree, ntaxa);
  // A stop request ends the passes (ANCREPS may ask for a million): the
  // search then judges nothing more, so a ceiling from fewer passes cannot
  // change what it keeps.
  for (int r = 1; r <= *reps && !StopRequested(); ++r) {
    float value = 0.0f;
    PutRandomAdditionSequence(addition_sequence, ntaxa);
    if (method) {
      parsimony.RefreshFullFS(tree, data);
      DoMinTotalDebt(tree, root, 1, data, value, addition_sequence);
    } else {
      DoMinStratDebt(tree, root, 1, data, value);
    }
    if (value > result) result = value;
    UnfixTree(tree, ntaxa);
  }
  return result;
}

// One greedy pass, positions depth..n of sequence: fixes each tip whose
// estimated net gain (strat savings minus morph cost) is positive and beats
// its sister tip's, and adds the gain to total. The final sets are remade
// after every fix so later estimates see the ancestor at its parent node.
void HeuristicSearchClass::DoMinTotalDebt(NODE* tree, NODE* root, int depth, DATA* data,
                                          float& total, int* sequence) {
  (void)root;
  const int n = *ntaxa;
  for (int pos = depth; pos <= n; ++pos) GreedyStep(tree, &tree[sequence[pos]], data, total);
}

void HeuristicSearchClass::GreedyStep(NODE* tree, NODE* t, DATA* data, float& total) {
  float g = -1.0f;
  float g2 = -1.0f;
  if (*data->GetFInt(t) <= *data->GetFInt(t->sister) && !GainCannotBePositive(t, data))
    TipGains(t, data, g, g2);
  if (g > 0.0f && (g > g2 || (g == g2 && t->index < t->sister->index))) {
    total += g;
    t->Fix();
    parsimony.RefreshFullFS(tree, data);
  }
}

// A tip whose strat savings are not positive cannot gain here when no morph
// estimate can be negative: its gain, savings less a morph cost of 0 or
// more, is then 0 at best (or not a number, from a weight that is not
// one), and only a positive gain fixes a tip; so its estimates are not
// made. (The heuristic ancestor search, which follows gains of 0 too, makes
// them always.)
bool HeuristicSearchClass::GainCannotBePositive(NODE* t, DATA* data) {
  if (!skip_saveless_tips) return false;
  float save = 0.0f;
  if (*data->GetFInt(t) >= 0) QuickStratSavings(t, data, &save);
  if (save > 0.0f) return false;
  if (verify_fast_paths) {
    float g = -1.0f;
    float g2 = -1.0f;
    TipGains(t, data, g, g2);
    if (g > 0.0f) FastPathMismatch("gain of a tip that saves nothing", 0.0, g);
  }
  return true;
}

// One greedy pass, positions depth..n of addition_sequence: fixes every
// dated tip that appears before its (unfixed) sister and adds its
// stratigraphic savings to total.
void HeuristicSearchClass::DoMinStratDebt(NODE* tree, NODE* root, int depth, DATA* data,
                                          float& total) {
  (void)root;
  const int n = *ntaxa;
  for (int pos = depth; pos <= n; ++pos) {
    NODE* t = &tree[addition_sequence[pos]];
    NODE* s = t->sister;
    const int ft = *data->GetFInt(t);
    float save = 0.0f;
    if (ft < *data->GetFInt(s) && !s->fixed && ft >= 0) QuickStratSavings(t, data, &save);
    if (save > 0.0f) {
      total += save;
      t->Fix();
    }
  }
}

// The exact bound of the ancestor walks.
//
// A node of either walk has decided the tips before its position and left
// every tip from its position on unfixed; its completions fix some of
// those (never two sisters) and leave the rest unfixed. Let D be the total
// debt of the marks as they stand. The debt of a completion is at least
//   D - sum over the tips it fixes of (strat saving + morph drop),
// and so at least D less undecided_gain[depth], the sum over the undecided
// tips of the positive part of that term (of the larger one for a pair of
// undecided sister tips, of which one at most is fixed):
//
// Strat part. Dates do not depend on the marks and a node has at most one
// fixed descendant, so fixing tip t lowers the strat debt by exactly
// tip_strat_save[t], whatever else is fixed (ParsimonyClass::TipStratSavings).
//
// Morph part, one character of weight w > 0 at a time. Read the down-pass
// set S and count c of a node as the cost of each state x at its ancestor:
// c + [x not in S] (unordered; the empty set stands for every state) or
// c + distance(x, S) (ordered, where every set is a range: the tip cells
// are ranges and joins make intersections, spans and copies). The join of
// two unfixed descendants is then the exact min-plus join of those costs,
// and the join at a node standing for fixed tip f takes the cheapest state
// of f at the other descendant: both only rise with the costs below them
// and pass a fall of at most k on as a fall of at most k. Fixing t at its
// parent p (sister o, o's down-pass set S_o) keeps p's count and changes
// only p's set:
//   - f missing, S_o empty, or f a single state inside S_o: no change;
//   - f a single state outside S_o: from the join of f and S_o (which
//     holds f's state: the union, or the span from it) to f: costs rise;
//   - f of two or more states (an uncertain cell): unordered, from f & S_o
//     to f, a fall of at most 1; ordered, f & S_o is kept when it is not
//     empty, else from the span to f, a fall of at most (high - low) of f.
// So the character's count never falls when a tip of one state or a
// missing cell is fixed, and falls by at most w (unordered) or w times the
// width of the cell (ordered) when an uncertain one is: tip_morph_drop.
// Polymorphic characters (their charging rules subtract) and ordered cells
// that are not ranges get no bound here: with one of positive weight
// scored the bound is not used.
//
// Where the sums are exact in any order, D, the island debt and the bound
// are whole numbers held exactly, so the comparison is exact; elsewhere
// the bound is not used. A completion of debt above the island debt is
// dropped by FinishAncSearch and changes nothing; one equal to it is
// dropped too once the island is full (no room for an equal tree), unless
// it is below best_debt. No leaf of a cut subtree could join the island,
// so the island stays as it is over the whole subtree, and the walk
// itself is a function of the marks alone: the leaves after it meet the
// same island in the same order.
void HeuristicSearchClass::PrepareWalkBound(DATA* data) {
  walk_bound = false;
  walk_bound_now = false;
  const int n = *ntaxa;
  if (FastPathOff("bound") || !data->has_strat || n < 3) return;
  if (data->GetStratChr() <= 0 || data->GetFInt(0) == nullptr || data->GetLInt(0) == nullptr)
    return;
  if (!parsimony.SumsExactInAnyOrder(data, n - 1)) return;
  unsigned long long** rows = data->PassMatrix();
  if (rows == nullptr) return;
  tip_morph_drop.assign(static_cast<size_t>(n) + 1, 0.0);
  for (const ClassedChr& e : data->Classes().Chosen(ChrChoice::kScored)) {
    if (e.cls == ChrClass::kStratigraphic) continue;
    const int c = e.chr;
    const float w = *data->GetChrWeight(c);
    if (w == 0.0f) continue;
    if (!(w > 0.0f)) return;
    if (e.cls == ChrClass::kPlainUnordered) {
      for (int t = 1; t <= n; ++t)
        if (state_set::CountStates(rows[t][c]) >= 2) tip_morph_drop[t] += w;
    } else if (e.cls == ChrClass::kPlainOrdered) {
      const unsigned long long mask = state_set::StatesBelow(e.nstates);
      for (int t = 1; t <= n; ++t) {
        const unsigned long long set = rows[t][c];
        if (set == 0ULL) continue;
        if ((set & ~mask) != 0ULL || !state_set::IsRange(set)) return;
        tip_morph_drop[t] +=
            static_cast<double>(w) * (state_set::HighState(set) - state_set::LowState(set));
      }
    } else {
      return;
    }
  }
  tip_strat_save.assign(static_cast<size_t>(n) + 1, 0.0f);
  undecided_gain.assign(static_cast<size_t>(n) + 2, 0.0);
  walk_position.assign(static_cast<size_t>(n) + 1, 0);
  walk_bound = true;
}

void HeuristicSearchClass::StartWalkBound(NODE* tree, NODE* root, DATA* data, const int* order) {
  walk_bound_now = false;
  if (!walk_bound || shadow_left >= 0) return;
  const int n = *ntaxa;
  for (int t = 1; t <= n; ++t)
    if (tree[t].fixed) return;
  parsimony.TipStratSavings(root, data, tip_strat_save.data());
  auto gain = [&](int t) {
    const double g = static_cast<double>(tip_strat_save[t]) + tip_morph_drop[t];
    return g > 0.0 ? g : 0.0;
  };
  for (int p = 1; p <= n; ++p) walk_position[order != nullptr ? order[p] : p] = p;
  undecided_gain[n + 1] = 0.0;
  for (int p = n; p >= 1; --p) {
    const int t = order != nullptr ? order[p] : p;
    double add = gain(t);
    const NODE* s = tree[t].sister;
    // A pair of sister tips both undecided fixes one at most: counted at
    // the later one's position as its gain, and here as the excess of the
    // larger gain over it.
    if (s != nullptr && s->tip && s->index >= 1 && s->index <= n && walk_position[s->index] > p) {
      const double gs = gain(s->index);
      add = add > gs ? add - gs : 0.0;
    }
    undecided_gain[p] = undecided_gain[p + 1] + add;
  }
  walk_bound_now = true;
}

bool HeuristicSearchClass::WalkBoundCuts(NODE* tree, NODE* root, int depth, DATA* data, int& ntrees,
                                         double& marks_debt, int& since_refresh, bool heuristic) {
  // A subtree checked under MORVAKINE_VERIFY is walked without cuts, up to
  // its budget of leaves.
  if (shadow_left >= 0) return shadow_left == 0;
  if (!walk_bound_now) return false;
  if (marks_debt == kUnknownDebt) {
    marks_debt = DebtKeepingDates(tree, root, data, since_refresh);
    // Told what changed, the scorer's record now describes the marks as
    // they stand, and its rows hold their final sets (see AssignmentDebt):
    // the refresh after this finds nothing to do. Otherwise the debt may
    // have been made without the record.
    since_refresh =
        walk_tells_marks && since_refresh != kAnythingChanged ? kNothingChanged : kAnythingChanged;
  }
  const double floor = marks_debt - undecided_gain[depth];
  const double island = island_debt;
  const bool cut = floor > island || (floor == island && !IslandHasRoom() && !(island < best_debt));
  if (!cut) return false;
  ++walk_cuts;
  if (verify_fast_paths) CheckCutSubtree(tree, root, depth, data, ntrees, heuristic, floor);
  // What the walk reads after the subtree is what the subtree's last leaf
  // left: the dates of the tree as it stands (no leaf of it joins the
  // island, so nothing changes the tree over the subtree) and the scorer's
  // character at the last one; the final sets the walk remakes before it
  // reads them.
  // Told what changed since the last refresh, the walk knows the scorer's
  // record describes the tree's links, and the dates read no mark.
  if (walk_tells_marks && since_refresh != kAnythingChanged) {
    parsimony.DateKeptTree(root, data);
    const int* dates = data->GetFInt(0);
    if (verify_fast_paths && dates != nullptr) {
      verify_dates.assign(dates, dates + 2 * *ntaxa);
      parsimony.DateTree(root, data);
      if (!std::equal(verify_dates.begin(), verify_dates.end(), dates))
        FastPathMismatch("node dates at a cut", 0.0, 1.0);
    }
  } else {
    parsimony.DateTree(root, data);
  }
  if (*data->GetNChrs() >= 1) parsimony.chr = *data->GetNChrs();
  return true;
}

// The walk reads the dates of the internal nodes (the date of a tip's
// sister) as the last scoring left them: until its first leaf is scored
// those can be another tree's (each rooting of a replicate's start tree,
// for one, is walked right after the rooting before it, whose dates the
// rows still hold). The debt made for the bound therefore puts those rows
// back, so the walk reads what it would read without the bound.
float HeuristicSearchClass::DebtKeepingDates(NODE* tree, NODE* root, DATA* data, int changed) {
  const int rows = 2 * *ntaxa;
  int* dates = data->GetFInt(0);
  saved_dates.assign(dates, dates + rows);
  const float d = AssignmentDebt(tree, root, data, changed);
  std::copy(saved_dates.begin(), saved_dates.end(), dates);
  return d;
}

void HeuristicSearchClass::CheckCutSubtree(NODE* tree, NODE* root, int depth, DATA* data,
                                           int& ntrees, bool heuristic, double floor) {
  shadow_floor = floor;
  shadow_left = 256;
  if (heuristic)
    HeuristicAncSearch(tree, root, depth, data, ntrees, kAnythingChanged);
  else
    FullAncSearch(tree, root, depth, data, ntrees);
  shadow_left = -1;
}

void HeuristicSearchClass::CheckCutLeaf(NODE* tree, NODE* root, DATA* data) {
  if (shadow_left <= 0) return;
  --shadow_left;
  const float d = AssignmentDebt(tree, root, data, kAnythingChanged);
  if (!(static_cast<double>(d) >= shadow_floor))
    FastPathMismatch("debt of an assignment the walk's bound cut", shadow_floor, d);
  const bool kept = d < island_debt || (d == island_debt && IslandHasRoom()) ||
                    (d <= island_debt && d < best_debt);
  if (kept) FastPathMismatch("island debt at an assignment the walk's bound cut", island_debt, d);
}
