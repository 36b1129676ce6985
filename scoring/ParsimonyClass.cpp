#include "scoring/ParsimonyClass.h"

#include "data/CharacterClasses.h"
#include "data/DATA.h"
#include "scoring/PassPlan.h"
#include "tree/NODE.h"
#include "tree/TreeStore.h"
#include "util/DeveloperSwitch.h"

// TotalDebt, TotalDebtPolymorph and MakeFullFS score the whole tree over a
// post-order plan (PlannedScoring, where the note on the order of the sums
// is); the one-character operations run the recursive passes.

// The counters start at zero too, so that MakeFullFS, which adds to debt
// without resetting it, never reads an unset value.
ParsimonyClass::ParsimonyClass() : debt(0.0f), chr(0), undated(false), state_sets(nullptr) {}

ParsimonyClass::~ParsimonyClass() {}

bool ParsimonyClass::StartWholeTreeDebt(NODE* root, DATA* data) {
  state_sets = data->PassMatrix();
  debt = 0.0f;
  return root && !root->tip;
}

float ParsimonyClass::TotalDebt(NODE* root, DATA* data) {
  if (!StartWholeTreeDebt(root, data)) return debt;
  planned.TotalDebt(*this, root, data);
  return debt;
}

// The record is first brought up to the marks as they stand, as a refresh
// would (only the sets a changed mark reaches); its down-pass sets are then
// those a down pass over the tree would make, and its kept steps those the
// pass would count, so the sum is TotalDebt's (see PlannedScoring). When
// the record does not describe the tree the whole pass is made.
float ParsimonyClass::TotalDebtAfterRefresh(NODE* tree, NODE* root, DATA* data) {
  if (!StartWholeTreeDebt(root, data)) return debt;
  const bool current = kept.Update(tree, data) != KeptFinalSets::Outcome::kStale;
  planned.TotalDebt(*this, root, data, current ? &kept : nullptr);
  state_sets = data->PassMatrix();
  return debt;
}

float ParsimonyClass::TotalDebtAfterMarkOf(NODE* tree, NODE* root, DATA* data, const NODE* tip) {
  if (!StartWholeTreeDebt(root, data)) return debt;
  const KeptFinalSets::Outcome outcome = tip != nullptr
                                             ? kept.UpdateAfterMarkOf(tree, data, tip->index)
                                             : kept.UpdateIfStale(tree, data);
  const bool current = outcome != KeptFinalSets::Outcome::kStale;
  planned.TotalDebt(*this, root, data, current ? &kept : nullptr);
  state_sets = data->PassMatrix();
  return debt;
}

namespace {

// MORVAKINE_PLAIN_KERNEL=1 turns the packed kernel off (read once).
bool PackedKernelOn() {
  static const bool on = !DeveloperSwitchOn("MORVAKINE_PLAIN_KERNEL");
  return on;
}

// MORVAKINE_FULL_REGRAFT=1 turns the regraft screen off (read once).
bool RegraftScreenOn() {
  static const bool on = PackedKernelOn() && !DeveloperSwitchOn("MORVAKINE_FULL_REGRAFT");
  return on;
}

}  // namespace

bool ParsimonyClass::RegraftAbove(NODE* tree, int p, int t, DATA* data, float limit) {
  if (!RegraftScreenOn()) return false;
  const float d = planned.RegraftDebt(tree, p, t, data);
  return d >= 0.0f && d > limit;
}

float ParsimonyClass::TotalDebtOnly(NODE* root, DATA* data) {
  if (!PackedKernelOn()) return TotalDebt(root, data);
  if (!StartWholeTreeDebt(root, data)) return debt;
  planned.TotalDebtOnly(*this, root, data);
  return debt;
}

float ParsimonyClass::TotalDebtPolymorph(NODE* root, DATA* data) {
  if (!StartWholeTreeDebt(root, data)) return debt;
  planned.TotalDebtPlain(*this, root, data);
  return debt;
}

void ParsimonyClass::GetFinalSet(NODE* root, DATA* data, int* c) {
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

void ParsimonyClass::MakeFullFS(NODE* tree, DATA* data) {
  state_sets = data->PassMatrix();
  planned.FullFinalSets(*this, tree, data, nullptr);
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
  switch (cls) {
    case ChrClass::kPolyOrdered:
      DownPassOrdPoly(root, data);
      break;
    case ChrClass::kPlainOrdered:
      DownPassOrd(root, data);
      break;
    case ChrClass::kPolyUnordered:
      DownPassUnordPoly(root, data);
      break;
    default:
      DownPassUnord(root, data);
      break;
  }
  if (IsPolymorphic(cls)) ClearWorkingMarks(data, chr, *data->GetNTaxa());
  return debt;
}
