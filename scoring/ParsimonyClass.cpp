#include "scoring/ParsimonyClass.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "data/CharacterClasses.h"
#include "data/DATA.h"
#include "scoring/PassKernels.h"
#include "scoring/PlanPasses.h"
#include "tree/NODE.h"
#include "tree/TreeStore.h"

using scoring_kernels::StateSet;

// How the sums are made. The debt is a single-precision sum of weighted
// charges, added character by character in ascending order and, within a
// character, node by node in post-order. Going through the matrix that way
// jumps from row to row; going node by node over all characters reads each
// row front to back and is several times faster. Float addition is not
// associative in general, so the fast order is taken only when it cannot
// change a single bit: when every weight involved is a whole number and the
// largest debt the tree could reach (a bound from the number of nodes and
// states) stays below 2^24. Every charge and every partial sum is then a
// whole number that a float holds exactly, so any order gives the same
// float. Otherwise the characters are scored one by one in the plain order.

namespace {

// Whole numbers up to 2^24 are exact in a float.
const double kExactLimit = 16777216.0;

bool IsWholeWeight(float w) {
  return std::fabs(w) <= 1048576.0f && w == std::trunc(w);
}

int MaskedStates(int ns) {
  if (ns < 1) return 1;
  return ns > 64 ? 64 : ns;
}

// Clears the working marks of every internal row in character c.
void ClearWorkingMarks(DATA* data, int c, int ntaxa) {
  for (int i = ntaxa + 1; i <= 2 * ntaxa - 1; ++i)
    if (data->GetPolymorph(i, c)) data->SetPolymorph(i, c, false);
}

// The largest sum of absolute charges one node can make for a character
// of class cls with ns states: 1 for a plain unordered join, the widest gap
// for a plain ordered one, and for polymorphic joins the state counts of
// both sets plus their shared states.
double NodeChargeBound(ChrClass cls, int ns) {
  int s = MaskedStates(ns);
  if (IsPolymorphic(cls)) return 4.0 * s;
  return IsOrdered(cls) ? static_cast<double>(s - 1) : 1.0;
}

// Down pass of the plain unordered characters listed in plan.sweep_unord,
// node by node; returns their weighted steps (whole weights). With one
// weight for all of them a single count serves.
int64_t SweepUnordWeighted(PassPlan& plan, DATA* data) {
  const std::vector<int>& chrs = plan.sweep_unord;
  int n = static_cast<int>(chrs.size());
  if (n == 0) return 0;
  float w0 = *data->GetChrWeight(chrs[0]);
  bool same = true;
  for (int k = 1; k < n && same; ++k) same = *data->GetChrWeight(chrs[k]) == w0;
  if (same) return static_cast<int64_t>(w0) * PlanSweepUnordTotal(plan, chrs.data(), n);
  plan.unord_steps.assign(n, 0);
  PlanSweepUnord(plan, chrs.data(), n, plan.unord_steps.data());
  int64_t total = 0;
  for (int k = 0; k < n; ++k)
    total += static_cast<int64_t>(*data->GetChrWeight(chrs[k])) * plan.unord_steps[k];
  return total;
}

}  // namespace

// The counters start at zero too, so that MakeFullFS, which adds to debt
// without resetting it, never reads an unset value.
ParsimonyClass::ParsimonyClass()
    : debt(0.0f), chr(0), undated(false), state_sets(nullptr) {}

ParsimonyClass::~ParsimonyClass() {}

// Scores the strat debt of a stratigraphic character c into debt. Only the
// designated stratigraphic character is dated and charged; any other
// character carrying the stratigraphic type adds nothing. Without a
// designated character the dating reports that and nothing is added.
static void ScoreStratChr(ParsimonyClass& pc, NODE* root, DATA* data, int c) {
  if (!data->has_strat) {
    pc.DateTree(root, data);
    return;
  }
  if (c != data->GetStratChr()) return;
  pc.DateTree(root, data);
  pc.DoStratDebtInt(root, data);
}

// Whether every charge TotalDebt can make on the planned tree is a whole
// number and the sum of their sizes stays below 2^24 (see the note above).
static bool TotalDebtIsExactInAnyOrder(const PassPlan& plan, DATA* data) {
  double nodes = static_cast<double>(plan.steps.size());
  double bound = 0.0;
  for (const ClassedChr& e : data->Classes().Chosen(ChrChoice::kScored)) {
    const int c = e.chr;
    const int ns = e.nstates;
    float w = *data->GetChrWeight(c);
    if (e.cls == ChrClass::kStratigraphic) {
      if (!data->has_strat || c != data->GetStratChr()) continue;
      bound += std::fabs(w) * nodes * 2.0 * ns;
    } else {
      bound += std::fabs(w) * nodes * NodeChargeBound(e.cls, ns);
    }
    if (!IsWholeWeight(w)) return false;
  }
  return bound < kExactLimit;
}

void ParsimonyClass::TotalDebtInOrder(NODE* root, DATA* data) {
  int ntaxa = *data->GetNTaxa();
  for (const ClassedChr& e : data->Classes().Chosen(ChrChoice::kScored)) {
    const int c = e.chr;
    chr = c;
    if (e.cls == ChrClass::kStratigraphic) {
      ScoreStratChr(*this, root, data, c);
      continue;
    }
    float w = *data->GetChrWeight(c);
    StateSet mask = scoring_kernels::StatesBelow(e.nstates);
    bool poly = IsPolymorphic(e.cls);
    if (poly) plan.LoadTipMarks(data, c, ntaxa);
    switch (e.cls) {
      case ChrClass::kPolyOrdered:
        PlanDownOrdPoly(plan, c, w, mask, debt);
        break;
      case ChrClass::kPlainOrdered:
        PlanDownOrd(plan, data, c, w, mask, debt);
        break;
      case ChrClass::kPolyUnordered:
        PlanDownUnordPoly(plan, c, w, mask, debt);
        break;
      default:
        PlanDownUnord(plan, c, w, debt);
        break;
    }
    if (poly) ClearWorkingMarks(data, c, ntaxa);
  }
  // As the loop over every character leaves it.
  if (*data->GetNChrs() >= 1) chr = *data->GetNChrs();
}

void ParsimonyClass::TotalDebtSwept(NODE* root, DATA* data) {
  int ntaxa = *data->GetNTaxa();
  int nchrs = *data->GetNChrs();
  plan.sweep_unord.clear();
  plan.sweep_ord.clear();
  plan.sweep_masks.clear();
  // Whole-number charges of the characters scored one by one (polymorphic
  // and stratigraphic); exact in a float, see the note above.
  float rest = 0.0f;
  for (const ClassedChr& e : data->Classes().Chosen(ChrChoice::kScored)) {
    const int c = e.chr;
    chr = c;
    if (e.cls == ChrClass::kStratigraphic) {
      debt = rest;
      ScoreStratChr(*this, root, data, c);
      rest = debt;
      continue;
    }
    StateSet mask = scoring_kernels::StatesBelow(e.nstates);
    if (e.cls == ChrClass::kPlainOrdered) {
      plan.sweep_ord.push_back(c);
      plan.sweep_masks.push_back(mask);
      continue;
    }
    if (e.cls == ChrClass::kPlainUnordered) {
      plan.sweep_unord.push_back(c);
      continue;
    }
    float w = *data->GetChrWeight(c);
    plan.LoadTipMarks(data, c, ntaxa);
    if (e.cls == ChrClass::kPolyOrdered)
      PlanDownOrdPoly(plan, c, w, mask, rest);
    else
      PlanDownUnordPoly(plan, c, w, mask, rest);
    ClearWorkingMarks(data, c, ntaxa);
  }
  if (nchrs >= 1) chr = nchrs;
  int no = static_cast<int>(plan.sweep_ord.size());
  plan.ord_steps.assign(no, 0);
  int64_t total = static_cast<int64_t>(rest);
  total += SweepUnordWeighted(plan, data);
  PlanSweepOrd(plan, data, plan.sweep_ord.data(), plan.sweep_masks.data(), no,
               plan.ord_steps.data());
  for (int k = 0; k < no; ++k)
    total += static_cast<int64_t>(*data->GetChrWeight(plan.sweep_ord[k])) * plan.ord_steps[k];
  debt = static_cast<float>(total);
}

float ParsimonyClass::TotalDebt(NODE* root, DATA* data) {
  kept.valid = false;
  state_sets = data->PassMatrix();
  debt = 0.0f;
  if (!root || root->tip) return debt;
  plan.Build(root, state_sets, *data->GetNTaxa());
  if (TotalDebtIsExactInAnyOrder(plan, data))
    TotalDebtSwept(root, data);
  else
    TotalDebtInOrder(root, data);
  return debt;
}

float ParsimonyClass::TotalDebtPolymorph(NODE* root, DATA* data) {
  kept.valid = false;
  state_sets = data->PassMatrix();
  debt = 0.0f;
  if (!root || root->tip) return debt;
  int ntaxa = *data->GetNTaxa();
  int nchrs = *data->GetNChrs();
  plan.Build(root, state_sets, ntaxa);
  // The marks are not looked at: every character is scored plain.
  for (const ClassedChr& e : data->Classes().Chosen(ChrChoice::kScored)) {
    const int c = e.chr;
    chr = c;
    if (e.cls == ChrClass::kStratigraphic) {
      ScoreStratChr(*this, root, data, c);
      continue;
    }
    float w = *data->GetChrWeight(c);
    if (IsOrdered(e.cls))
      PlanDownOrd(plan, data, c, w, scoring_kernels::StatesBelow(e.nstates), debt);
    else
      PlanDownUnord(plan, c, w, debt);
  }
  if (nchrs >= 1) chr = nchrs;
  return debt;
}

void ParsimonyClass::GetFinalSet(NODE* root, DATA* data, int* c) {
  kept.valid = false;
  state_sets = data->PassMatrix();
  chr = *c;
  const ChrClass cls = data->Classes().Class(chr);
  if (IsUnordered(cls)) {
    if (cls == ChrClass::kPolyUnordered)
      DownPassUnordPoly(root, data);
    else
      DownPassUnord(root, data);
    FinalPassUnord(root, data);
  } else if (IsOrdered(cls)) {
    // The plain ordered passes, marks or not.
    DownPassOrd(root, data);
    FinalPassOrd(root, data);
  }
}

// Whether MakeFullFS may sum node by node: whole weights, a whole debt to
// start from, and a bound below 2^24 (see the note above).
static bool FullFSIsExactInAnyOrder(const PassPlan& plan, DATA* data, float start) {
  if (!IsWholeWeight(start)) return false;
  double nodes = static_cast<double>(plan.steps.size());
  double bound = std::fabs(start);
  for (const ClassedChr& e : data->Classes().Chosen(ChrChoice::kFinalSets)) {
    if (e.cls == ChrClass::kOtherMorphological) continue;
    float w = *data->GetChrWeight(e.chr);
    if (!IsWholeWeight(w)) return false;
    bound += std::fabs(w) * nodes * NodeChargeBound(e.cls, e.nstates);
  }
  return bound < kExactLimit;
}

void ParsimonyClass::MakeFullFS(NODE* tree, DATA* data) {
  kept.valid = false;
  const bool keep = keep_final_sets;
  keep_final_sets = false;
  state_sets = data->PassMatrix();
  int ntaxa = *data->GetNTaxa();
  int nchrs = *data->GetNChrs();
  NODE* root = GetRoot(tree, &ntaxa);
  if (!root || root->tip) return;
  plan.Build(root, state_sets, ntaxa);
  if (keep) StartKeeping(tree, root, data);
  const size_t stride = static_cast<size_t>(nchrs) + 1;
  const std::vector<ClassedChr>& chosen = data->Classes().Chosen(ChrChoice::kFinalSets);
  if (!FullFSIsExactInAnyOrder(plan, data, debt)) {
    for (const ClassedChr& e : chosen) {
      int c = e.chr;
      if (e.cls == ChrClass::kPlainUnordered) {
        // The plain unordered case without recursion: same sets and debt
        // as GetFinalSet.
        chr = c;
        PlanDownUnord(plan, c, *data->GetChrWeight(c), debt);
        if (keep)
          for (const PassStep& s : plan.steps) kept.down[s.node * stride + c] = s.node_row[c];
        PlanFinalUnord(plan, c);
      } else {
        GetFinalSet(root, data, &c);
      }
    }
    kept.valid = keep;
    return;
  }
  // Node by node where the sum cannot change (see the note above): the
  // plain characters' down passes are swept, the rest run one by one.
  plan.sweep_unord.clear();
  plan.sweep_ord.clear();
  plan.sweep_masks.clear();
  int last = 0;
  for (const ClassedChr& e : chosen) {
    int c = e.chr;
    last = c;
    if (e.cls == ChrClass::kPlainUnordered) {
      plan.sweep_unord.push_back(c);
    } else if (e.cls == ChrClass::kPlainOrdered) {
      plan.sweep_ord.push_back(c);
      plan.sweep_masks.push_back(scoring_kernels::StatesBelow(e.nstates));
    } else {
      GetFinalSet(root, data, &c);
    }
  }
  int64_t total = static_cast<int64_t>(debt) + SweepUnordWeighted(plan, data);
  if (keep)
    for (const PassStep& s : plan.steps)
      std::copy(s.node_row, s.node_row + stride, kept.down.begin() + s.node * stride);
  PlanSweepFinalUnord(plan, plan.sweep_unord.data(),
                      static_cast<int>(plan.sweep_unord.size()));
  int no = static_cast<int>(plan.sweep_ord.size());
  plan.ord_steps.assign(no, 0);
  PlanSweepOrd(plan, data, plan.sweep_ord.data(), plan.sweep_masks.data(), no,
               plan.ord_steps.data());
  for (int k = 0; k < no; ++k) {
    chr = plan.sweep_ord[k];
    total += static_cast<int64_t>(*data->GetChrWeight(chr)) * plan.ord_steps[k];
    FinalPassOrd(root, data);
  }
  debt = static_cast<float>(total);
  if (last) chr = last;
  kept.valid = keep;
}

float ParsimonyClass::SingleChrDebt(NODE* tree, DATA* data, int* c) {
  NODE* root = GetRoot(tree, data->GetNTaxa());
  if (!root || root->tip) return 0.0f;
  const ChrClass cls = data->Classes().ScoredAs(*c);
  if (cls == ChrClass::kStratigraphic) {
    if (data->has_strat && *c != data->GetStratChr()) return 0.0f;
    return GetStratDebt(root, data);
  }
  state_sets = data->PassMatrix();
  debt = 0.0f;
  chr = *c;
  bool poly = IsPolymorphic(cls);
  switch (cls) {
    case ChrClass::kPolyOrdered: DownPassOrdPoly(root, data); break;
    case ChrClass::kPlainOrdered: DownPassOrd(root, data); break;
    case ChrClass::kPolyUnordered: DownPassUnordPoly(root, data); break;
    default: DownPassUnord(root, data); break;
  }
  if (poly) ClearWorkingMarks(data, chr, *data->GetNTaxa());
  return debt;
}
