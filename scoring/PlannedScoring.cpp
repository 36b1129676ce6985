#include "scoring/PlannedScoring.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "data/DATA.h"
#include "scoring/KeptFinalSets.h"
#include "scoring/ParsimonyClass.h"
#include "scoring/PassKernels.h"
#include "scoring/PlanPasses.h"
#include "tree/NODE.h"
#include "tree/TreeStore.h"

using scoring_kernels::StateSet;

namespace {

// Whole numbers up to 2^24 are exact in a float.
const double kExactLimit = 16777216.0;

bool IsWholeWeight(float w) { return std::fabs(w) <= 1048576.0f && w == std::trunc(w); }

int MaskedStates(int ns) {
  if (ns < 1) return 1;
  return ns > 64 ? 64 : ns;
}

// The largest sum of absolute charges one node can make for a character
// of class cls with ns states: 1 for a plain unordered join, the widest gap
// for a plain ordered one, and for polymorphic joins the state counts of
// both sets plus their shared states; a stratigraphic character adds at
// most twice its intervals.
double NodeChargeBound(ChrClass cls, int ns) {
  if (cls == ChrClass::kStratigraphic) return 2.0 * ns;
  int s = MaskedStates(ns);
  if (IsPolymorphic(cls)) return 4.0 * s;
  return IsOrdered(cls) ? static_cast<double>(s - 1) : 1.0;
}

// Scores the strat debt of a stratigraphic character c into pc.debt. Only
// the designated stratigraphic character is dated and charged; any other
// character carrying the stratigraphic type adds nothing. Without a
// designated character the dating reports that and nothing is added.
void ScoreStratChr(ParsimonyClass& pc, NODE* root, DATA* data, int c) {
  if (!data->has_strat) {
    pc.DateTree(root, data);
    return;
  }
  if (c != data->GetStratChr()) return;
  pc.DateTree(root, data);
  pc.DoStratDebtInt(root, data);
}

// ScoreStratChr for a tree whose final-set record kept describes it (its
// links and marks), where the sums are exact in any order: the dates and
// the charges come from the record once it holds them, and are made by
// the scorer's passes and handed to it otherwise. The record's charges
// are those DoStratDebtInt adds, one per internal node, each a whole
// number, so under exact sums their total is the float DoStratDebtInt
// reaches from the same start; the dates it puts back are DateTree's,
// which read no mark.
void ScoreStratKept(ParsimonyClass& pc, NODE* root, DATA* data, int c, KeptFinalSets& kept) {
  if (!data->has_strat || c != data->GetStratChr()) {
    ScoreStratChr(pc, root, data, c);
    return;
  }
  if (!kept.StratHeld(data)) {
    ScoreStratChr(pc, root, data, c);
    kept.KeepStrat(data, pc.undated);
    return;
  }
  // What DateTree leaves besides the dates.
  pc.chr = c;
  pc.state_sets = data->PassMatrix();
  pc.undated = kept.Strat().Undated();
  kept.Strat().PutDates(data);
  pc.debt = static_cast<float>(static_cast<int64_t>(pc.debt) + kept.Strat().Total());
}

// The morphological down pass of character c of class cls over the plan,
// adding its charges to debt in post-order (the working marks of the
// polymorphic passes are loaded and cleared around it).
void PlanDown(PassPlan& plan, DATA* data, const ClassedChr& e, float& debt) {
  const int c = e.chr;
  const int ntaxa = *data->GetNTaxa();
  const float w = *data->GetChrWeight(c);
  const StateSet mask = scoring_kernels::StatesBelow(e.nstates);
  const bool poly = IsPolymorphic(e.cls);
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

// As a loop over every character leaves the scorer's character.
void EndAtLastChr(ParsimonyClass& pc, const DATA* data) {
  if (*data->GetNChrs() >= 1) pc.chr = *data->GetNChrs();
}

}  // namespace

bool PlannedScoring::ExactInAnyOrder(const std::vector<ClassedChr>& chrs, const DATA* data,
                                     float start) const {
  return ExactFor(chrs, data, start, static_cast<double>(plan.steps.size()));
}

bool PlannedScoring::ExactFor(const std::vector<ClassedChr>& chrs, const DATA* data, float start,
                              double nodes) const {
  if (!IsWholeWeight(start)) return false;
  double bound = std::fabs(start);
  for (const ClassedChr& e : chrs) {
    if (e.cls == ChrClass::kOtherMorphological) continue;
    if (e.cls == ChrClass::kStratigraphic && (!data->has_strat || e.chr != data->GetStratChr()))
      continue;
    const float w = *data->GetChrWeight(e.chr);
    if (!IsWholeWeight(w)) return false;
    bound += std::fabs(w) * nodes * NodeChargeBound(e.cls, e.nstates);
  }
  return bound < kExactLimit;
}

bool PlannedScoring::ScoredSumsExact(const DATA* data, int nodes) const {
  return ExactFor(data->Classes().Chosen(ChrChoice::kScored), data, 0.0f,
                  static_cast<double>(nodes));
}

void PlannedScoring::StartSweep() {
  sweep_unord.clear();
  sweep_ord.clear();
  sweep_masks.clear();
}

long long PlannedScoring::SweepUnordWeighted(const DATA* data) {
  const int n = static_cast<int>(sweep_unord.size());
  if (n == 0) return 0;
  // With one weight for all of them a single count serves.
  const float w0 = *data->GetChrWeight(sweep_unord[0]);
  bool same = true;
  for (int k = 1; k < n && same; ++k) same = *data->GetChrWeight(sweep_unord[k]) == w0;
  if (same) return static_cast<int64_t>(w0) * PlanSweepUnordTotal(plan, sweep_unord.data(), n);
  unord_steps.assign(n, 0);
  PlanSweepUnord(plan, sweep_unord.data(), n, unord_steps.data());
  int64_t total = 0;
  for (int k = 0; k < n; ++k)
    total += static_cast<int64_t>(*data->GetChrWeight(sweep_unord[k])) * unord_steps[k];
  return total;
}

long long PlannedScoring::SweepOrdWeighted(const DATA* data) {
  const int n = static_cast<int>(sweep_ord.size());
  if (n == 0) return 0;
  ord_steps.assign(n, 0);
  PlanSweepOrd(plan, data, sweep_ord.data(), sweep_masks.data(), n, ord_steps.data());
  int64_t total = 0;
  for (int k = 0; k < n; ++k)
    total += static_cast<int64_t>(*data->GetChrWeight(sweep_ord[k])) * ord_steps[k];
  return total;
}

void PlannedScoring::TotalDebt(ParsimonyClass& pc, NODE* root, DATA* data, KeptFinalSets* kept) {
  data->RowsWritten();
  // Where the record can give every morphological step, nothing reads the
  // plan: the stratigraphic character is dated by the scorer's own passes
  // or taken from the record's kept charges. (The record's internal nodes
  // are the plan's: it describes this tree.)
  if (kept != nullptr && KeptPathExact(data, kept->InternalNodes())) {
    plan_built = false;
    if (TotalDebtSwept(pc, root, data, false, kept)) kept->StampKeepingUnordered(data);
    return;
  }
  plan.Build(root, data->PassMatrix(), *data->GetNTaxa());
  if (ExactInAnyOrder(data->Classes().Chosen(ChrChoice::kScored), data, 0.0f)) {
    if (TotalDebtSwept(pc, root, data, false, kept)) kept->StampKeepingUnordered(data);
  } else {
    TotalDebtInOrder(pc, root, data);
  }
}

void PlannedScoring::TotalDebtInOrder(ParsimonyClass& pc, NODE* root, DATA* data) {
  for (const ClassedChr& e : data->Classes().Chosen(ChrChoice::kScored)) {
    pc.chr = e.chr;
    if (e.cls == ChrClass::kStratigraphic)
      ScoreStratChr(pc, root, data, e.chr);
    else
      PlanDown(plan, data, e, pc.debt);
  }
  EndAtLastChr(pc, data);
}

bool PlannedScoring::TotalDebtSwept(ParsimonyClass& pc, NODE* root, DATA* data, bool use_packed,
                                    KeptFinalSets* kept) {
  StartSweep();
  const std::vector<ClassedChr>& chrs =
      use_packed ? packed.Rest() : data->Classes().Chosen(ChrChoice::kScored);
  // Whole-number charges of the characters scored one by one (polymorphic
  // and stratigraphic); exact in a float, see the note in the header.
  float rest = 0.0f;
  for (const ClassedChr& e : chrs) {
    const int c = e.chr;
    pc.chr = c;
    if (e.cls == ChrClass::kStratigraphic) {
      pc.debt = rest;
      if (kept != nullptr && kept_strat)
        ScoreStratKept(pc, root, data, c, *kept);
      else
        ScoreStratChr(pc, root, data, c);
      rest = pc.debt;
    } else if (e.cls == ChrClass::kPlainOrdered) {
      sweep_ord.push_back(c);
      sweep_masks.push_back(scoring_kernels::StatesBelow(e.nstates));
    } else if (e.cls == ChrClass::kPlainUnordered) {
      sweep_unord.push_back(c);
    } else {
      PlanDown(plan, data, e, rest);
    }
  }
  EndAtLastChr(pc, data);
  int64_t total = static_cast<int64_t>(rest);
  if (use_packed) total += packed.Run();
  const bool from_kept = kept != nullptr && KeptUnordWeighted(*kept, data, total);
  if (!from_kept) {
    if (!plan_built) plan.Build(root, data->PassMatrix(), *data->GetNTaxa());
    total += SweepUnordWeighted(data);
  }
  plan_built = true;
  total += SweepOrdWeighted(data);
  pc.debt = static_cast<float>(total);
  return from_kept;
}

// OnlyPlainUnordered and ExactFor of the scored characters read the
// classes (a change of which draws a new taxa revision), the weights, the
// stratigraphic character and the node count: while those stay, the
// answer does.
bool PlannedScoring::KeptPathExact(const DATA* data, int nodes) {
  const int nchrs = *data->GetNChrs();
  const float* w = data->GetChrWeight(0);
  const int strat = data->has_strat ? data->GetStratChr() : -1;
  if (kept_exact_known && kept_exact_taxa == data->TaxaRevision() && kept_exact_nodes == nodes &&
      kept_exact_strat == strat && kept_exact_weights.size() == static_cast<size_t>(nchrs) + 1 &&
      std::equal(kept_exact_weights.begin(), kept_exact_weights.end(), w))
    return kept_exact;
  const std::vector<ClassedChr>& scored = data->Classes().Chosen(ChrChoice::kScored);
  kept_exact = OnlyPlainUnordered(scored) && ExactFor(scored, data, 0.0f, nodes);
  kept_exact_known = true;
  kept_exact_taxa = data->TaxaRevision();
  kept_exact_nodes = nodes;
  kept_exact_strat = strat;
  kept_exact_weights.assign(w, w + nchrs + 1);
  return kept_exact;
}

bool PlannedScoring::OnlyPlainUnordered(const std::vector<ClassedChr>& chrs) {
  for (const ClassedChr& e : chrs)
    if (e.cls != ChrClass::kPlainUnordered && e.cls != ChrClass::kStratigraphic) return false;
  return true;
}

// The kept record holds, for the tree and marks as they stand, every plain
// unordered character's down-pass sets (made by the same joins under the
// same ancestor rule as the sweep's, see KeptFinalSets) and, node by node,
// the steps of those joins; its count of the characters in sweep_unord is
// then exactly PlanSweepUnordTotal's, and with one whole weight for all of
// them the product is the one SweepUnordWeighted returns.
bool PlannedScoring::KeptUnordWeighted(KeptFinalSets& kept, const DATA* data, int64_t& total) {
  if (sweep_unord.empty()) return true;
  const float w0 = *data->GetChrWeight(sweep_unord[0]);
  for (int c : sweep_unord)
    if (*data->GetChrWeight(c) != w0) return false;
  if (!kept.CountStepsOf(sweep_unord)) return false;
  total += static_cast<int64_t>(w0) * kept.CountedSteps(data->PassMatrix());
  return true;
}

void PlannedScoring::TotalDebtOnly(ParsimonyClass& pc, NODE* root, DATA* data) {
  data->RowsWritten();
  // The packed sum is an int64 of whole-number charges, added to the other
  // charges in TotalDebtSwept as its own sweeps are: under ExactInAnyOrder
  // every charge and partial sum is a whole number below 2^24, so the
  // float made at the end is the one every order gives, the one TotalDebt
  // gives included.
  if (packed.Prepare(data) && packed.Order(root)) {
    if (packed.RestNeedsPlan()) plan.Build(root, data->PassMatrix(), *data->GetNTaxa());
    if (PackedExact(data, packed.Nodes())) {
      TotalDebtSwept(pc, root, data, true);
      return;
    }
  }
  plan.Build(root, data->PassMatrix(), *data->GetNTaxa());
  if (ExactInAnyOrder(data->Classes().Chosen(ChrChoice::kScored), data, 0.0f))
    TotalDebtSwept(pc, root, data, false);
  else
    TotalDebtInOrder(pc, root, data);
}

bool PlannedScoring::PackedExact(const DATA* data, int nodes) {
  // ExactFor depends on the characters, weights and designated
  // stratigraphic character, and on the number of nodes; packed makes a
  // layout afresh whenever one of the first two changes.
  const int strat = data->has_strat ? data->GetStratChr() : -1;
  if (exact_layout != packed.Layouts() || exact_nodes != nodes || exact_strat != strat) {
    exact = ExactFor(data->Classes().Chosen(ChrChoice::kScored), data, 0.0f, nodes);
    exact_layout = packed.Layouts();
    exact_nodes = nodes;
    exact_strat = strat;
  }
  return exact;
}

float PlannedScoring::RegraftDebt(NODE* tree, int p, int t, DATA* data) {
  if (!packed.Prepare(data) || !packed.Rest().empty() || !packed.NonNegative()) return -1.0f;
  const int64_t steps = packed.RegraftSteps(tree, *data->GetNTaxa(), p, t);
  if (steps < 0 || !PackedExact(data, packed.RegraftNodes())) return -1.0f;
  return static_cast<float>(steps);
}

void PlannedScoring::TotalDebtPlain(ParsimonyClass& pc, NODE* root, DATA* data) {
  data->RowsWritten();
  plan.Build(root, data->PassMatrix(), *data->GetNTaxa());
  for (const ClassedChr& e : data->Classes().Chosen(ChrChoice::kScored)) {
    const int c = e.chr;
    pc.chr = c;
    if (e.cls == ChrClass::kStratigraphic) {
      ScoreStratChr(pc, root, data, c);
      continue;
    }
    const float w = *data->GetChrWeight(c);
    if (IsOrdered(e.cls))
      PlanDownOrd(plan, data, c, w, scoring_kernels::StatesBelow(e.nstates), pc.debt);
    else
      PlanDownUnord(plan, c, w, pc.debt);
  }
  EndAtLastChr(pc, data);
}

void PlannedScoring::FullFinalSets(ParsimonyClass& pc, NODE* tree, DATA* data,
                                   KeptFinalSets* keep) {
  data->RowsWritten();
  int ntaxa = *data->GetNTaxa();
  NODE* root = GetRoot(tree, &ntaxa);
  if (!root || root->tip) return;
  plan.Build(root, data->PassMatrix(), ntaxa);
  if (keep) keep->Start(tree, root, plan.steps, data);
  if (ExactInAnyOrder(data->Classes().Chosen(ChrChoice::kFinalSets), data, pc.debt))
    FinalSetsSwept(pc, root, data, keep);
  else
    FinalSetsInOrder(pc, root, data, keep);
  if (keep) keep->Stamp(data);
}

void PlannedScoring::FinalSetsInOrder(ParsimonyClass& pc, NODE* root, DATA* data,
                                      KeptFinalSets* keep) {
  for (const ClassedChr& e : data->Classes().Chosen(ChrChoice::kFinalSets)) {
    int c = e.chr;
    if (e.cls != ChrClass::kPlainUnordered) {
      pc.GetFinalSet(root, data, &c);
      continue;
    }
    // The plain unordered case without recursion: same sets and debt as
    // GetFinalSet.
    pc.chr = c;
    PlanDownUnord(plan, c, *data->GetChrWeight(c), pc.debt);
    if (keep)
      for (const PassStep& s : plan.steps) keep->DownRow(s.node)[c] = s.node_row[c];
    PlanFinalUnord(plan, c);
    if (keep)
      for (const PassStep& s : plan.steps) keep->FinalRow(s.node)[c] = s.node_row[c];
  }
}

// Node by node where the sum cannot change (see the note in the header):
// the plain characters' down passes are swept, the rest run one by one.
void PlannedScoring::FinalSetsSwept(ParsimonyClass& pc, NODE* root, DATA* data,
                                    KeptFinalSets* keep) {
  StartSweep();
  int last = 0;
  for (const ClassedChr& e : data->Classes().Chosen(ChrChoice::kFinalSets)) {
    int c = e.chr;
    last = c;
    if (e.cls == ChrClass::kPlainUnordered) {
      sweep_unord.push_back(c);
    } else if (e.cls == ChrClass::kPlainOrdered) {
      sweep_ord.push_back(c);
      sweep_masks.push_back(scoring_kernels::StatesBelow(e.nstates));
    } else {
      pc.GetFinalSet(root, data, &c);
    }
  }
  int64_t total = static_cast<int64_t>(pc.debt) + SweepUnordWeighted(data);
  if (keep) {
    const size_t stride = static_cast<size_t>(*data->GetNChrs()) + 1;
    for (const PassStep& s : plan.steps)
      std::copy(s.node_row, s.node_row + stride, keep->DownRow(s.node));
  }
  PlanSweepFinalUnord(plan, sweep_unord.data(), static_cast<int>(sweep_unord.size()));
  if (keep) {
    const size_t stride = static_cast<size_t>(*data->GetNChrs()) + 1;
    for (const PassStep& s : plan.steps)
      std::copy(s.node_row, s.node_row + stride, keep->FinalRow(s.node));
  }
  total += SweepOrdWeighted(data);
  for (int c : sweep_ord) {
    pc.chr = c;
    pc.FinalPassOrd(root, data);
  }
  pc.debt = static_cast<float>(total);
  if (last) pc.chr = last;
}
