#include <vector>

#include "data/DATA.h"
#include "search/AdditionSequence.h"
#include "search/FastPathSwitches.h"
#include "search/HeuristicSearchClass.h"
#include "tree/TreeStore.h"

// The heuristic ceiling of a rooting decides one test, d <= island_debt + s
// with s the largest total of ANCREPS greedy passes; the caller reads
// nothing else of it. Each pass adds, tip by tip, positive gains that are a
// tip's strat savings less a morph estimate of 0 or more. Under the
// rooting screen's conditions with no morph estimate negative (checked
// once per search), every savings, estimate, gain and sum is a whole
// number below 2^24, so the float sums are exact, and the test is monotone
// in s (float addition rounds monotonically). So a pass may stop:
//   - once its total passes the test: its end total would too, and so
//     would the largest one;
//   - once its total plus the positive savings of the tips still to come
//     (their sisters' dates do not change within a pass, and a gain never
//     exceeds the savings) fails the test: its end total would fail too.
// A pass that stopped failing cannot be the one that passes; one that
// stopped passing makes the test pass; either way the value returned
// decides the test as s does. Once the test has passed, the later passes
// only draw their addition sequences. What else the passes leave is the
// same: every tip unfixed, addition_sequence the last one drawn; the final
// sets in the working rows are made afresh (from kept ones or from the
// tips, alike) by the next pass over them.

void HeuristicSearchClass::DecidingPass(NODE* tree, DATA* data, float d, float& total) {
  const int n = *ntaxa;
  savings_after.assign(static_cast<size_t>(n) + 2, 0.0f);
  for (int pos = n; pos >= 1; --pos) {
    NODE* t = &tree[addition_sequence[pos]];
    float save = 0.0f;
    if (*data->GetFInt(t) >= 0) QuickStratSavings(t, data, &save);
    savings_after[pos] = savings_after[pos + 1] + (save > 0.0f ? save : 0.0f);
  }
  for (int pos = 1; pos <= n; ++pos) {
    if (d <= island_debt + total) return;
    if (!(d <= island_debt + (total + savings_after[pos]))) return;
    GreedyStep(tree, &tree[addition_sequence[pos]], data, total);
  }
}

float HeuristicSearchClass::CeilingForTest(NODE* tree, DATA* data, float d) {
  if (!decide_ceiling_early)
    return MaxStratSavings(tree, data, &anc_search_reps, max_savings_method);
  float result = 0.0f;
  bool passed = false;
  std::vector<std::vector<int>> drawn;
  for (int r = 1; r <= anc_search_reps; ++r) {
    PutRandomAdditionSequence(addition_sequence, ntaxa);
    if (verify_fast_paths) {
      const int* seq = addition_sequence;
      drawn.emplace_back(seq, seq + *ntaxa + 1);
    }
    if (passed) continue;
    float value = 0.0f;
    parsimony.RefreshFullFS(tree, data);
    DecidingPass(tree, data, d, value);
    if (value > result) result = value;
    UnfixTree(tree, ntaxa);
    passed = d <= island_debt + result;
  }
  if (verify_fast_paths) {
    // The full passes over the same sequences.
    float full = 0.0f;
    for (std::vector<int>& seq : drawn) {
      float value = 0.0f;
      parsimony.RefreshFullFS(tree, data);
      DoMinTotalDebt(tree, GetRoot(tree, ntaxa), 1, data, value, seq.data());
      if (value > full) full = value;
      UnfixTree(tree, ntaxa);
    }
    if ((d <= island_debt + full) != (d <= island_debt + result))
      FastPathMismatch("ceiling test", result, full);
  }
  return result;
}
