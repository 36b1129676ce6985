#include "analysis/CharacterSteps.h"
#include "data/CharacterClasses.h"
#include "data/DATA.h"
#include "scoring/ParsimonyClass.h"
#include "tree/NODE.h"
#include "tree/TreeStore.h"

namespace {

// A tree array holding at least one internal node to score from.
bool Scorable(NODE* root) { return root != nullptr && !root->tip; }

}  // namespace

float MinimumSteps(DATA* data, int c) { return static_cast<float>(*data->GetNStates(c) - 1); }

float MaximumSteps(DATA* data, int c) {
  int ntaxa = *data->GetNTaxa();
  int ns = *data->GetNStates(c);
  if (ns > 64) ns = 64;
  int freq[64] = {0};
  for (int t = 1; t <= ntaxa; ++t)
    for (int s = 0; s < ns; ++s)
      if (data->HasState(t, c, s)) ++freq[s];
  int most = 0;
  for (int s = 0; s < ns; ++s)
    if (freq[s] > most) most = freq[s];
  return static_cast<float>(ntaxa - most);
}

float ConsistencyRatio(float min_steps, float observed) {
  if (observed == 0.0f) return (min_steps == 0.0f) ? 1.0f : 0.0f;
  return min_steps / observed;
}

float RetentionRatio(float max_steps, float min_steps, float observed) {
  if (max_steps == min_steps) return 0.0f;
  return (max_steps - observed) / (max_steps - min_steps);
}

float ParsimonyClass::FullConsistencyIndex(NODE* tree, DATA* data) {
  state_sets = data->PassMatrix();
  debt = 0.0f;
  NODE* root = GetRoot(tree, data->GetNTaxa());
  if (!Scorable(root)) return 0.0f;
  float m = 0.0f;
  for (const ClassedChr& e : data->Classes().Chosen(ChrChoice::kFitIndices)) {
    const int c = e.chr;
    m += MinimumSteps(data, c);
    chr = c;
    if (e.cls == ChrClass::kPlainUnordered)
      DownPassUnord(root, data);
    else if (e.cls == ChrClass::kPlainOrdered)
      DownPassOrd(root, data);
  }
  return ConsistencyRatio(m, debt);
}

float ParsimonyClass::FullRetentionIndex(NODE* tree, DATA* data) {
  state_sets = data->PassMatrix();
  NODE* root = GetRoot(tree, data->GetNTaxa());
  debt = 0.0f;
  if (!Scorable(root)) return 0.0f;
  float m = 0.0f;
  float g = 0.0f;
  for (const ClassedChr& e : data->Classes().Chosen(ChrChoice::kFitIndices)) {
    if (e.cls != ChrClass::kPlainUnordered) continue;
    const int c = e.chr;
    g += MaximumSteps(data, c);
    m += MinimumSteps(data, c);
    chr = c;
    DownPassUnord(root, data);
  }
  return RetentionRatio(g, m, debt);
}

float ParsimonyClass::FullRescaledCI(NODE* tree, DATA* data) {
  float ci = FullConsistencyIndex(tree, data);
  float ri = FullRetentionIndex(tree, data);
  return ci * ri;
}

// Built like the retention index: the sum F of the first appearances of
// the dated taxa takes the place of the maximum, the number of intervals
// without any record (from the earliest record on) that of the minimum.
// Undated taxa have no first appearance and add nothing to F. Without a
// stratigraphic character, or without any dated taxon, F and the gaps are
// both 0 and the index is 0.0, as whenever F equals the gaps.
float ParsimonyClass::SingleChrStratRetentionIndex(NODE* tree, int c, DATA* data) {
  chr = c;
  state_sets = data->PassMatrix();
  NODE* root = GetRoot(tree, data->GetNTaxa());
  debt = 0.0f;
  int s = data->GetStratChr();
  if (!Scorable(root) || !data->has_strat || s <= 0 || data->GetFInt(0) == nullptr) return 0.0f;
  int ntaxa = *data->GetNTaxa();
  const int* fa = data->GetFInt(0);
  const int* la = data->GetLInt(0);
  float f = 0.0f;
  int first = -1;
  for (int t = 1; t <= ntaxa; ++t) {
    if (fa[t] < 0) continue;
    f += static_cast<float>(fa[t]);
    if (first < 0 || fa[t] < first) first = fa[t];
  }
  int gaps = 0;
  if (first >= 0) {
    int nint = *data->GetNStates(s);
    for (int i = first; i < nint; ++i) {
      bool held = false;
      for (int t = 1; t <= ntaxa && !held; ++t) held = fa[t] >= 0 && fa[t] <= i && i <= la[t];
      if (!held) ++gaps;
    }
  }
  DoStratDebtInt(root, data);
  float fg = static_cast<float>(gaps);
  if (fg == f) return 0.0f;
  return (f - debt) / (f - fg);
}

float ParsimonyClass::SingleChrConsistencyIndex(NODE* tree, int* c, DATA* data) {
  state_sets = data->PassMatrix();
  NODE* root = GetRoot(tree, data->GetNTaxa());
  debt = 0.0f;
  chr = *c;
  if (!Scorable(root)) return 0.0f;
  if (IsOrdered(data->Classes().Class(chr)))
    DownPassOrd(root, data);
  else
    DownPassUnord(root, data);
  return ConsistencyRatio(MinimumSteps(data, chr), debt);
}

float ParsimonyClass::SingleChrRetentionIndex(NODE* tree, int* c, DATA* data) {
  state_sets = data->PassMatrix();
  NODE* root = GetRoot(tree, data->GetNTaxa());
  debt = 0.0f;
  chr = *c;
  if (!Scorable(root)) return 0.0f;
  DownPassUnord(root, data);
  return RetentionRatio(MaximumSteps(data, chr), MinimumSteps(data, chr), debt);
}

float ParsimonyClass::SingleChrRescaledCI(NODE* tree, int* c, DATA* data) {
  float ci = SingleChrConsistencyIndex(tree, c, data);
  float ri = SingleChrRetentionIndex(tree, c, data);
  return ci * ri;
}
