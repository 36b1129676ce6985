#include "scoring/ParsimonyClass.h"

#include "data/DATA.h"
#include "scoring/PassKernels.h"
#include "tree/NODE.h"
#include "tree/TreeStore.h"

using scoring_kernels::StateSet;

namespace {

const int kStratType = 4;

// The flat down passes below walk a post-order plan of the tree instead of
// recursing; every node step is the same kernel the recursive passes use,
// taken in the same order, so sets, marks and debt come out identical.

void PlanDownUnord(const PassPlan& plan, int c, float w, float& debt) {
  float d = debt;
  for (const PassStep& s : plan.steps) {
    StateSet a = s.first_row[c];
    StateSet b = s.second_row[c];
    s.node_row[c] = s.fixed ? scoring_kernels::UnordJoinFixed(a, b, w, d)
                            : scoring_kernels::UnordJoin(a, b, w, d);
  }
  debt = d;
}

// Working marks are kept in the plan; the caller loads the tip marks first.
void PlanDownUnordPoly(PassPlan& plan, int c, float w, StateSet mask,
                       float& debt) {
  float d = debt;
  unsigned char* mk = plan.marks.data();
  for (const PassStep& s : plan.steps) {
    StateSet a = s.first_row[c];
    StateSet b = s.second_row[c];
    bool m = false;
    s.node_row[c] =
        s.fixed ? scoring_kernels::UnordPolyJoinFixed(a, mk[s.first], b,
                                                      mk[s.second], mask, w, d, m)
                : scoring_kernels::UnordPolyJoin(a, mk[s.first], b,
                                                 mk[s.second], mask, w, d, m);
    mk[s.node] = m ? 1 : 0;
  }
  debt = d;
}

void PlanDownOrd(const PassPlan& plan, const DATA* data, int c, float w,
                 StateSet mask, float& debt) {
  float d = debt;
  for (const PassStep& s : plan.steps) {
    StateSet a = s.first_row[c];
    StateSet b = s.second_row[c];
    if (s.fixed) {
      bool f_unc = scoring_kernels::CountStates(a & mask) >= 2 &&
                   !data->GetPolymorph(s.first, c);
      s.node_row[c] = scoring_kernels::OrdDownFixed(a, f_unc, b, mask, w, d);
    } else {
      s.node_row[c] = scoring_kernels::OrdDown(a, b, mask, w, d);
    }
  }
  debt = d;
}

void PlanDownOrdPoly(PassPlan& plan, int c, float w, StateSet mask,
                     float& debt) {
  float d = debt;
  unsigned char* mk = plan.marks.data();
  for (const PassStep& s : plan.steps) {
    StateSet a = s.first_row[c];
    StateSet b = s.second_row[c];
    bool m = false;
    s.node_row[c] =
        s.fixed ? scoring_kernels::OrdPolyDownFixed(a, mk[s.first], b,
                                                    mk[s.second], mask, w, d, m)
                : scoring_kernels::OrdPolyDown(a, mk[s.first], b,
                                               mk[s.second], mask, w, d, m);
    mk[s.node] = m ? 1 : 0;
  }
  debt = d;
}

// Unordered final sets, nodes before their descendants (the plan read
// backwards); the root keeps its down-pass set.
void PlanFinalUnord(const PassPlan& plan, int c) {
  for (auto it = plan.steps.rbegin(); it != plan.steps.rend(); ++it) {
    const PassStep& s = *it;
    if (!s.anc_row) continue;
    StateSet a = s.anc_row[c];
    StateSet p = s.node_row[c];
    s.node_row[c] =
        s.fixed ? scoring_kernels::UnordFinalFixed(a, p, s.first_row[c])
                : scoring_kernels::UnordFinal(a, p, s.first_row[c],
                                              s.second_row[c]);
  }
}

// Clears the working marks of every internal row in character c.
void ClearWorkingMarks(DATA* data, int c, int ntaxa) {
  for (int i = ntaxa + 1; i <= 2 * ntaxa - 1; ++i) data->SetPolymorph(i, c, false);
}

}  // namespace

ParsimonyClass::ParsimonyClass() : state_sets(nullptr) {}

ParsimonyClass::~ParsimonyClass() {}

// Scores the strat debt of a type-4 character c into debt. Only the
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

float ParsimonyClass::TotalDebt(NODE* root, DATA* data) {
  state_sets = data->PassMatrix();
  debt = 0.0f;
  if (!root || root->tip) return debt;
  int ntaxa = *data->GetNTaxa();
  int nchrs = *data->GetNChrs();
  plan.Build(root, state_sets, ntaxa);
  for (int c = 1; c <= nchrs; ++c) {
    chr = c;
    if (*data->GetNStates(c) < 2 || !data->GetInc(c)) continue;
    int type = *data->GetChrType(c);
    if (type == kStratType) {
      ScoreStratChr(*this, root, data, c);
      continue;
    }
    float w = *data->GetChrWeight(c);
    StateSet mask = scoring_kernels::StatesBelow(*data->GetNStates(c));
    bool poly = data->GetPolymorph(0, c);
    if (poly) plan.LoadTipMarks(data, c, ntaxa);
    if (type == 1) {
      if (poly)
        PlanDownOrdPoly(plan, c, w, mask, debt);
      else
        PlanDownOrd(plan, data, c, w, mask, debt);
    } else if (poly) {
      PlanDownUnordPoly(plan, c, w, mask, debt);
    } else {
      PlanDownUnord(plan, c, w, debt);
    }
    if (poly) ClearWorkingMarks(data, c, ntaxa);
  }
  return debt;
}

float ParsimonyClass::TotalDebtPolymorph(NODE* root, DATA* data) {
  state_sets = data->PassMatrix();
  debt = 0.0f;
  if (!root || root->tip) return debt;
  int ntaxa = *data->GetNTaxa();
  int nchrs = *data->GetNChrs();
  plan.Build(root, state_sets, ntaxa);
  for (int c = 1; c <= nchrs; ++c) {
    chr = c;
    if (*data->GetNStates(c) < 2 || !data->GetInc(c)) continue;
    int type = *data->GetChrType(c);
    if (type == kStratType) {
      ScoreStratChr(*this, root, data, c);
      continue;
    }
    float w = *data->GetChrWeight(c);
    if (type == 1)
      PlanDownOrd(plan, data, c, w,
                  scoring_kernels::StatesBelow(*data->GetNStates(c)), debt);
    else
      PlanDownUnord(plan, c, w, debt);
  }
  return debt;
}

void ParsimonyClass::GetFinalSet(NODE* root, DATA* data, int* c) {
  state_sets = data->PassMatrix();
  chr = *c;
  int type = *data->GetChrType(chr);
  if (type == 0) {
    if (data->GetPolymorph(0, chr))
      DownPassUnordPoly(root, data);
    else
      DownPassUnord(root, data);
    FinalPassUnord(root, data);
  } else if (type == 1) {
    DownPassOrd(root, data);
    FinalPassOrd(root, data);
  }
}

void ParsimonyClass::MakeFullFS(NODE* tree, DATA* data) {
  state_sets = data->PassMatrix();
  int ntaxa = *data->GetNTaxa();
  int nchrs = *data->GetNChrs();
  NODE* root = GetRoot(tree, &ntaxa);
  if (!root || root->tip) return;
  plan.Build(root, state_sets, ntaxa);
  for (int c = 1; c <= nchrs; ++c) {
    int type = *data->GetChrType(c);
    if (type > 3) continue;
    if (type == 0 && !data->GetPolymorph(0, c)) {
      // The plain unordered case, flat: same sets and debt as GetFinalSet.
      chr = c;
      PlanDownUnord(plan, c, *data->GetChrWeight(c), debt);
      PlanFinalUnord(plan, c);
    } else {
      GetFinalSet(root, data, &c);
    }
  }
}

float ParsimonyClass::SingleChrDebt(NODE* tree, DATA* data, int* c) {
  NODE* root = GetRoot(tree, data->GetNTaxa());
  if (!root || root->tip) return 0.0f;
  int type = *data->GetChrType(*c);
  if (type == kStratType) {
    if (data->has_strat && *c != data->GetStratChr()) return 0.0f;
    return GetStratDebt(root, data);
  }
  state_sets = data->PassMatrix();
  debt = 0.0f;
  chr = *c;
  bool poly = data->GetPolymorph(0, chr);
  if (type == 1) {
    if (poly) DownPassOrdPoly(root, data); else DownPassOrd(root, data);
  } else {
    if (poly) DownPassUnordPoly(root, data); else DownPassUnord(root, data);
  }
  if (poly) ClearWorkingMarks(data, chr, *data->GetNTaxa());
  return debt;
}
