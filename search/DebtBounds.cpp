#include <cmath>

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
  for (int r = 1; r <= *reps; ++r) {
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
