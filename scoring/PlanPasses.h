#pragma once

#include <cstdint>

#include "scoring/PassPlan.h"

class DATA;

// Down and final passes over a post-order plan (PassPlan) instead of a
// recursion. Each node step is the kernel the recursive passes use, so the
// sets, marks and costs are the same.
//
// Character by character: one character, every node in post-order, each
// charge added to debt in the order the recursive pass adds it.
void PlanDownUnord(const PassPlan& plan, int c, float w, float& debt);
// The working marks live in plan.marks; load the tip marks first.
void PlanDownUnordPoly(PassPlan& plan, int c, float w, unsigned long long mask, float& debt);
void PlanDownOrd(const PassPlan& plan, const DATA* data, int c, float w, unsigned long long mask,
                 float& debt);
void PlanDownOrdPoly(PassPlan& plan, int c, float w, unsigned long long mask, float& debt);
// Unordered final sets of one character (nodes before their descendants).
void PlanFinalUnord(const PassPlan& plan, int c);

// Node by node: at every node all the characters chrs[0..n-1] in turn,
// which reads each matrix row front to back. The steps (costs) of
// character chrs[k] are added to steps[k]; nothing is weighted here.
void PlanSweepUnord(const PassPlan& plan, const int* chrs, int n, int* steps);
// The same, summing the steps of all the characters (for equal weights).
int64_t PlanSweepUnordTotal(const PassPlan& plan, const int* chrs, int n);
void PlanSweepOrd(const PassPlan& plan, const DATA* data, const int* chrs,
                  const unsigned long long* masks, int n, int* steps);
void PlanSweepFinalUnord(const PassPlan& plan, const int* chrs, int n);
