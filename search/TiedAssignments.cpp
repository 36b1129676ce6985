#include "search/TiedAssignments.h"

#include <vector>

#include "data/DATA.h"
#include "search/HeuristicSearchClass.h"
#include "tree/NODE.h"
#include "util/DeveloperSwitch.h"

bool EveryAssignmentScoresAlike(DATA* data) {
  if (data == nullptr) return false;
  const int n = *data->GetNTaxa();
  const int nchrs = *data->GetNChrs();
  for (int c = 1; c <= nchrs; ++c) {
    if (!data->GetInc(c) || *data->GetNStates(c) < 2) continue;
    if (!(*data->GetChrWeight(c) == 0.0f)) return false;
  }
  // The quick estimates of the ancestor search charge the stratigraphic
  // weight for every dated tip, whatever the character's state count.
  if (data->has_strat) {
    if (*data->GetChrWeight(data->GetStratChr()) == 0.0f) return true;
    for (int t = 1; t <= n; ++t)
      if (*data->GetFInt(t) >= 0) return false;
  }
  return true;
}

bool TiedAssignmentShortcutEnabled() { return !DeveloperSwitchOn("MORVAKINE_FULL_TIES"); }

long long TiedAssignmentCount(NODE* tree, const int* order, int depth, int n) {
  const long long kCap = 1LL << 62;
  // Position of each taxon still to be decided, 0 for the decided ones.
  std::vector<int> at(n + 1, 0);
  for (int p = depth; p <= n; ++p) {
    const int t = order != nullptr ? order[p] : p;
    if (t < 1 || t > n || tree[t].fixed) return -1;
    at[t] = p;
  }
  long long count = 1;
  for (int p = depth; p <= n; ++p) {
    const NODE* t = &tree[order != nullptr ? order[p] : p];
    const NODE* s = t->sister;
    int factor = 2;
    if (s != nullptr && s->tip && s->index >= 1 && s->index <= n) {
      if (at[s->index] == 0) {
        factor = s->fixed ? 1 : 2;  // sister decided before depth
      } else if (at[s->index] < p) {
        factor = 1;  // the pair was counted at the sister's position
      } else {
        factor = 3;  // neither, this one, or the sister fixed
      }
    }
    count = count > kCap / factor ? kCap : count * factor;
  }
  return count;
}

// On such data every assignment scores the debt c of the tree as it
// stands. FinishAncSearch drops a debt above island_debt, and one equal to
// it once the island holds channel trees; it changes something only for a
// debt below island_debt or best_debt, or while the island has room. When
// none of that can happen, the rest of the search would only count the
// assignments it judges: that count is added and the working state is left
// as the last assignment (all remaining tips unfixed) leaves it, final sets
// (heuristic search) and dates included.
bool HeuristicSearchClass::SkipTiedAssignments(NODE* tree, NODE* root, int depth, DATA* data,
                                               const int* order, bool refreshes) {
  if (!tied_debts || island_size < channel) return false;
  const long long count = TiedAssignmentCount(tree, order, depth, *ntaxa);
  if (count < 0) return false;
  if (refreshes) parsimony.RefreshFullFS(tree, data);
  const float c = parsimony.TotalDebt(root, data);
  if (c < island_debt || c < best_debt || !(c == c)) return false;
  trees_judged += count;
  return true;
}
