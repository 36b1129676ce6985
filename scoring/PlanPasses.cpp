#include "scoring/PlanPasses.h"

#include "data/DATA.h"
#include "scoring/PassKernels.h"

using scoring_kernels::StateSet;

// Every loop here is one walk over the plan with one kernel in it, and the
// loops look alike on purpose: a shared loop taking the kernel (or the
// character type, the marks, a fixed node) as a run-time choice would put
// that choice inside the innermost loop of TotalDebt, the hottest code of a
// search. Each pair below differs in its kernel only and stays apart for
// that reason.

void PlanDownUnord(const PassPlan& plan, int c, float w, float& debt) {
  // Adding starts from the caller's debt, not from zero, because float rounding depends on the
  // running value and a separate subtotal could end in a different sum.
  float d = debt;
  for (const PassStep& s : plan.steps) {
    StateSet a = s.first_row[c];
    StateSet b = s.second_row[c];
    s.node_row[c] = s.fixed ? scoring_kernels::UnordJoinFixed(a, b, w, d)
                            : scoring_kernels::UnordJoin(a, b, w, d);
  }
  debt = d;
}

// With the working marks: kept apart from PlanDownUnord so that the plain
// loop neither reads nor writes marks, and from PlanDownOrdPoly by its
// kernels (speed, see the top of the file).
void PlanDownUnordPoly(PassPlan& plan, int c, float w, StateSet mask, float& debt) {
  float d = debt;
  unsigned char* mk = plan.marks.data();
  for (const PassStep& s : plan.steps) {
    StateSet a = s.first_row[c];
    StateSet b = s.second_row[c];
    bool m = false;
    s.node_row[c] =
        s.fixed
            ? scoring_kernels::UnordPolyJoinFixed(a, mk[s.first], b, mk[s.second], mask, w, d, m)
            : scoring_kernels::UnordPolyJoin(a, mk[s.first], b, mk[s.second], mask, w, d, m);
    // The ancestor's later step reads this through s.first or s.second. Internal marks left by an
    // earlier character need no reset, as post-order overwrites each before it is read.
    mk[s.node] = m ? 1 : 0;
  }
  debt = d;
}

void PlanDownOrd(const PassPlan& plan, const DATA* data, int c, float w, StateSet mask,
                 float& debt) {
  float d = debt;
  for (const PassStep& s : plan.steps) {
    StateSet a = s.first_row[c];
    StateSet b = s.second_row[c];
    if (s.fixed) {
      // True when the fixed descendant has two or more states under mask and no polymorphism mark:
      // with mask 0b111, a set of 0b101 counts two, so the mark in data decides.
      bool f_unc = scoring_kernels::CountStates(a & mask) >= 2 && !data->GetPolymorph(s.first, c);
      s.node_row[c] = scoring_kernels::OrdDownFixed(a, f_unc, b, mask, w, d);
    } else {
      s.node_row[c] = scoring_kernels::OrdDown(a, b, mask, w, d);
    }
  }
  debt = d;
}

// The ordered twin of PlanDownUnordPoly, apart for speed (see the top).
void PlanDownOrdPoly(PassPlan& plan, int c, float w, StateSet mask, float& debt) {
  float d = debt;
  unsigned char* mk = plan.marks.data();
  for (const PassStep& s : plan.steps) {
    StateSet a = s.first_row[c];
    StateSet b = s.second_row[c];
    bool m = false;
    s.node_row[c] =
        s.fixed ? scoring_kernels::OrdPolyDownFixed(a, mk[s.first], b, mk[s.second], mask, w, d, m)
                : scoring_kernels::OrdPolyDown(a, mk[s.first], b, mk[s.second], mask, w, d, m);
    mk[s.node] = m ? 1 : 0;
  }
  debt = d;
}

void PlanFinalUnord(const PassPlan& plan, int c) {
  for (auto it = plan.steps.rbegin(); it != plan.steps.rend(); ++it) {
    const PassStep& s = *it;
    if (!s.anc_row) continue;  // the root keeps its down-pass set
    StateSet a = s.anc_row[c];
    StateSet p = s.node_row[c];
    // The ancestor's row already holds its final set, while internal descendants' rows still hold
    // down-pass sets, since their own steps come later in this reverse walk.
    s.node_row[c] = s.fixed ? scoring_kernels::UnordFinalFixed(a, p, s.first_row[c])
                            : scoring_kernels::UnordFinal(a, p, s.first_row[c], s.second_row[c]);
  }
}

// The sweeps keep a loop per fixed / not fixed node so that the rule of the
// node is chosen once per node, not once per character; PlanSweepUnord and
// PlanSweepUnordTotal differ only in where the steps are added up (per
// character, or one sum in a register), apart for speed.
void PlanSweepUnord(const PassPlan& plan, const int* chrs, int n, int* steps) {
  for (const PassStep& s : plan.steps) {
    StateSet* out = s.node_row;
    const StateSet* a = s.first_row;
    const StateSet* b = s.second_row;
    if (s.fixed) {
      for (int k = 0; k < n; ++k) {
        int c = chrs[k];
        // Counts go by position in chrs, not by character: with chrs {3, 7}, column 7 adds to
        // steps[1]. They add to what is there, so the caller sets the starting values.
        out[c] = scoring_kernels::UnordJoinFixedSteps(a[c], b[c], steps[k]);
      }
    } else {
      for (int k = 0; k < n; ++k) {
        int c = chrs[k];
        out[c] = scoring_kernels::UnordJoinSteps(a[c], b[c], steps[k]);
      }
    }
  }
}

int64_t PlanSweepUnordTotal(const PassPlan& plan, const int* chrs, int n) {
  int64_t total = 0;
  for (const PassStep& s : plan.steps) {
    StateSet* out = s.node_row;
    const StateSet* a = s.first_row;
    const StateSet* b = s.second_row;
    int steps = 0;
    if (s.fixed) {
      for (int k = 0; k < n; ++k) {
        int c = chrs[k];
        out[c] = scoring_kernels::UnordJoinFixedSteps(a[c], b[c], steps);
      }
    } else {
      for (int k = 0; k < n; ++k) {
        int c = chrs[k];
        out[c] = scoring_kernels::UnordJoinSteps(a[c], b[c], steps);
      }
    }
    total += steps;
  }
  return total;
}

// The ordered twin of PlanSweepUnord, apart for speed (see the top).
void PlanSweepOrd(const PassPlan& plan, const DATA* data, const int* chrs, const StateSet* masks,
                  int n, int* steps) {
  for (const PassStep& s : plan.steps) {
    StateSet* out = s.node_row;
    const StateSet* a = s.first_row;
    const StateSet* b = s.second_row;
    if (s.fixed) {
      for (int k = 0; k < n; ++k) {
        int c = chrs[k];
        int cost = 0;
        // masks runs parallel to chrs, hence k, while matrix columns and polymorphism marks go by
        // c.
        bool f_unc =
            scoring_kernels::CountStates(a[c] & masks[k]) >= 2 && !data->GetPolymorph(s.first, c);
        out[c] = scoring_kernels::OrdDownFixedCost(a[c], f_unc, b[c], masks[k], cost);
        steps[k] += cost;
      }
    } else {
      for (int k = 0; k < n; ++k) {
        int c = chrs[k];
        int cost = 0;
        out[c] = scoring_kernels::OrdDownCost(a[c], b[c], masks[k], cost);
        steps[k] += cost;
      }
    }
  }
}

// The sweep form of PlanFinalUnord, with the same fixed / not fixed split.
void PlanSweepFinalUnord(const PassPlan& plan, const int* chrs, int n) {
  for (auto it = plan.steps.rbegin(); it != plan.steps.rend(); ++it) {
    const PassStep& s = *it;
    if (!s.anc_row) continue;
    StateSet* out = s.node_row;
    const StateSet* anc = s.anc_row;
    const StateSet* a = s.first_row;
    const StateSet* b = s.second_row;
    if (s.fixed) {
      for (int k = 0; k < n; ++k) {
        int c = chrs[k];
        // out[c] goes in as the node's down-pass set and is replaced by its final set, so a second
        // run needs a new down pass first.
        out[c] = scoring_kernels::UnordFinalFixed(anc[c], out[c], a[c]);
      }
    } else {
      for (int k = 0; k < n; ++k) {
        int c = chrs[k];
        out[c] = scoring_kernels::UnordFinal(anc[c], out[c], a[c], b[c]);
      }
    }
  }
}
