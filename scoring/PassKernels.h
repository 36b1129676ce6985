#pragma once

#include "data/StateSet.h"

// The per-node steps of the character passes, on raw 64-bit state sets
// (bit s = state s, 0 = missing). The recursive passes of ParsimonyClass and
// the flat loops that TotalDebt runs over a post-order plan both call these,
// so the two can never disagree. Every addition to a debt is made here in
// single precision, in the order the charging rules give.

namespace scoring_kernels {

using state_set::CountStates;
using state_set::HighState;
using state_set::LowState;
using state_set::Span;
using state_set::StatesBelow;
using state_set::StateSet;

// Join of two disjoint, non-empty sets that interleave (neither lies wholly
// below the other, e.g. {0,2} against {1}). The cost is the smallest
// distance between a state of one and a state of the other, and the set is
// every state on a shortest path between such a closest pair: the states x
// that minimise d(x, a) + d(x, b).
StateSet InterleavedJoin(StateSet a, StateSet b, int& cost);

// Ordered join of two sets; mask holds the states that count as present.
// Overlapping sets give their intersection at no cost. Disjoint ranges give
// the span from the highest state of the lower set (the smaller value) to
// the lowest state of the upper one, at a cost of that distance.
// Open cases, decided so that no join ever costs less than zero:
//   - an operand with no state (missing data, e.g. an all-missing subtree
//     met in the final pass) adds no information: the result is the other
//     operand, at no cost;
//   - interleaving operands are joined by InterleavedJoin.
inline StateSet OrdJoin(StateSet a, StateSet b, StateSet mask, int& cost) {
  // Written without data-dependent branches except for the rare
  // interleaving case: the passes run it for every node and character.
  StateSet r = a & b;
  StateSet am = a & mask;
  StateSet bm = b & mask;
  bool a_lower = a <= b;
  StateSet lower = a_lower ? am : bm;
  StateSet upper = a_lower ? bm : am;
  int lo = HighState(lower | 1ULL);
  int hi = LowState(upper | (1ULL << 63));
  bool gap = (r == 0) & (am != 0) & (bm != 0);
  if (gap && hi < lo) return InterleavedJoin(am, bm, cost);
  cost = gap ? hi - lo : 0;
  StateSet span = (~0ULL >> (63 - hi)) & (~0ULL << lo);
  StateSet other = am ? a : b;
  return r ? r : (gap ? span : other);
}

// Median set of three ordered sets: their common states, or else the
// intersection of the three ways of joining two of them and then the
// third (raw_mask: the states looked at).
inline StateSet OrdMedian(StateSet x, StateSet y, StateSet z, StateSet raw_mask) {
  StateSet all = x & y & z;
  if (all) return all;
  int unused = 0;
  return OrdJoin(OrdJoin(x, y, raw_mask, unused), z, raw_mask, unused) &
         OrdJoin(OrdJoin(x, z, raw_mask, unused), y, raw_mask, unused) &
         OrdJoin(OrdJoin(y, z, raw_mask, unused), x, raw_mask, unused);
}

// Unordered join, no fixed descendant; adds 1 to steps when the
// descendants share no state.
inline StateSet UnordJoinSteps(StateSet l, StateSet r, int& steps) {
  // With one side empty the union is the other side, so one expression
  // serves every case.
  StateSet x = l & r;
  StateSet none = 0ULL - static_cast<StateSet>(x == 0);
  steps += static_cast<int>((l != 0) & (r != 0) & (x == 0));
  return x | ((l | r) & none);
}

inline StateSet UnordJoin(StateSet l, StateSet r, float w, float& debt) {
  int steps = 0;
  StateSet x = UnordJoinSteps(l, r, steps);
  if (steps) debt += w;
  return x;
}

// Unordered join at a node that stands for the fixed tip f (o: the other
// descendant). The node always carries the ancestor's own set.
inline StateSet UnordJoinFixedSteps(StateSet f, StateSet o, int& steps) {
  steps += static_cast<int>((f != 0) & (o != 0) & ((f & o) == 0));
  return f | (o & (0ULL - static_cast<StateSet>(f == 0)));
}

inline StateSet UnordJoinFixed(StateSet f, StateSet o, float w, float& debt) {
  int steps = 0;
  StateSet x = UnordJoinFixedSteps(f, o, steps);
  if (steps) debt += w;
  return x;
}

// A set of two or more states (counted under mask) that is not marked
// polymorphic is uncertain.
inline bool IsUncertainSet(StateSet s, bool marked, StateSet mask) {
  return s && !marked && CountStates(s & mask) >= 2;
}

// Charging rule of polymorphic taxa for two non-empty sets x and y (each
// possibly marked); share tells whether they count as sharing a state.
// Sets mark when both are marked, they share more than one state and
// marking is allowed.
inline void PolyCharge(StateSet x, bool mx, StateSet y, bool my, bool share, StateSet mask,
                       bool allow_mark, float w, float& debt, bool& mark) {
  if (!mx && !my) {
    if (!share) debt += w;
    return;
  }
  if (mx) debt += w * static_cast<float>(CountStates(x & mask));
  if (my) debt += w * static_cast<float>(CountStates(y & mask));
  if (mx && my) {
    if (!share) {
      debt -= w;
    } else {
      int n = CountStates(x & y & mask);
      if (n > 0) debt += w * static_cast<float>(-2 * n);
      if (allow_mark && n > 1) mark = true;
    }
  } else if (share) {
    debt -= w;
  }
}

// The set and mark of a node standing for fixed tip f with polymorphic taxa
// (o: the other descendant), the same for unordered and ordered characters:
// o's set and mark when f is missing, else f's own set (narrowed to what it
// shares with o when f is uncertain) and f's mark. The kernels below add
// their own charge, made only when both f and o are non-empty.
inline StateSet PolyFixedSet(StateSet f, bool mf, StateSet o, bool mo, StateSet mask, bool& mark) {
  if (!f) {
    mark = mo;
    return o;
  }
  mark = mf;
  StateSet shared = f & o;
  return (IsUncertainSet(f, mf, mask) && shared) ? shared : f;
}

// The polymorphic kernels come in pairs, unordered and ordered (and each
// with or without a fixed descendant). They share the rules that are the
// same (PolyCharge, PolyFixedSet) and stay apart where the joins differ:
// one kernel with the character type as a run-time choice would put a
// branch in the innermost loop of every pass.

// Unordered join with polymorphic taxa, no fixed descendant.
inline StateSet UnordPolyJoin(StateSet l, bool ml, StateSet r, bool mr, StateSet mask, float w,
                              float& debt, bool& mark) {
  mark = false;
  // Unmarked sets (most nodes) are charged as in the plain pass.
  if (!ml && !mr) return UnordJoin(l, r, w, debt);
  if (!l || !r) {
    bool take_l = l && !r;
    mark = take_l ? ml : mr;
    return take_l ? l : r;
  }
  StateSet x = l & r;
  PolyCharge(l, ml, r, mr, x != 0, mask, true, w, debt, mark);
  return x ? x : (l | r);
}

// Unordered join with polymorphic taxa at a node standing for fixed tip f.
inline StateSet UnordPolyJoinFixed(StateSet f, bool mf, StateSet o, bool mo, StateSet mask, float w,
                                   float& debt, bool& mark) {
  StateSet x = PolyFixedSet(f, mf, o, mo, mask, mark);
  if (f && o) {
    bool unused = false;
    PolyCharge(f, mf, o, mo, (f & o) != 0, mask, false, w, debt, unused);
  }
  return x;
}

// Ordered join of two nodes, charging w per step of distance.
inline StateSet OrdJoinCharged(StateSet a, StateSet b, StateSet mask, float w, float& debt) {
  int cost = 0;
  StateSet r = OrdJoin(a, b, mask, cost);
  if (cost) debt += w * static_cast<float>(cost);
  return r;
}

// Ordered join with polymorphic taxa: the distance as above, then w once
// for every state the joined set shares with b when b is marked, then the
// same for a.
inline StateSet OrdPolyJoinCharged(StateSet a, bool ma, StateSet b, bool mb, StateSet mask, float w,
                                   float& debt) {
  StateSet r = OrdJoinCharged(a, b, mask, w, debt);
  if (mb) {
    for (int k = CountStates(r & b & mask); k > 0; --k) debt += w;
  }
  if (ma) {
    for (int k = CountStates(r & a & mask); k > 0; --k) debt += w;
  }
  return r;
}

// Ordered down step, no fixed descendant (plain pass); cost in steps.
inline StateSet OrdDownCost(StateSet l, StateSet r, StateSet mask, int& cost) {
  // OrdJoin passes a non-empty side up unchanged when the other is empty.
  return OrdJoin(l, r, mask, cost);
}

inline StateSet OrdDown(StateSet l, StateSet r, StateSet mask, float w, float& debt) {
  int cost = 0;
  StateSet x = OrdDownCost(l, r, mask, cost);
  if (cost) debt += w * static_cast<float>(cost);
  return x;
}

// Ordered down step at a node standing for fixed tip f (plain pass); f_unc
// tells whether f's cell is uncertain. The join is made for its cost only.
inline StateSet OrdDownFixedCost(StateSet f, bool f_unc, StateSet o, StateSet mask, int& cost) {
  // With either side empty the join costs nothing.
  OrdJoin(f, o, mask, cost);
  StateSet shared = f & o;
  if (!f) return o;
  return (f_unc && shared) ? shared : f;
}

inline StateSet OrdDownFixed(StateSet f, bool f_unc, StateSet o, StateSet mask, float w,
                             float& debt) {
  int cost = 0;
  StateSet x = OrdDownFixedCost(f, f_unc, o, mask, cost);
  if (cost) debt += w * static_cast<float>(cost);
  return x;
}

// Ordered down step with polymorphic taxa, no fixed descendant.
inline StateSet OrdPolyDown(StateSet l, bool ml, StateSet r, bool mr, StateSet mask, float w,
                            float& debt, bool& mark) {
  mark = false;
  // Unmarked sets (most nodes) are joined as in the plain pass.
  if (!ml && !mr) return OrdDown(l, r, mask, w, debt);
  if (!l || !r) {
    bool take_l = l && !r;
    mark = take_l ? ml : mr;
    return take_l ? l : r;
  }
  StateSet x = OrdPolyJoinCharged(l, ml, r, mr, mask, w, debt);
  if (ml && mr && CountStates(l & r & mask) >= 2) mark = true;
  return x;
}

// Ordered down step with polymorphic taxa at a node standing for fixed f.
inline StateSet OrdPolyDownFixed(StateSet f, bool mf, StateSet o, bool mo, StateSet mask, float w,
                                 float& debt, bool& mark) {
  StateSet x = PolyFixedSet(f, mf, o, mo, mask, mark);
  if (f && o) {
    if (!mf && !mo)
      OrdJoinCharged(f, o, mask, w, debt);
    else
      OrdPolyJoinCharged(f, mf, o, mo, mask, w, debt);
  }
  return x;
}

// Unordered final set of a non-root node: a = ancestor's final set, p = the
// node's down-pass set, l and r its descendants' down-pass sets.
inline StateSet UnordFinal(StateSet a, StateSet p, StateSet l, StateSet r) {
  StateSet x = a & p;
  if (x == a) return x;
  if (l && r) {
    if (l & r) return p | (a & (l | r));
    return p | a;
  }
  if (!l && !r) return a;
  return p | a;
}

// Unordered final set of a non-root node standing for fixed tip f.
inline StateSet UnordFinalFixed(StateSet a, StateSet p, StateSet f) {
  if (f) return p;
  StateSet x = a & p;
  return x ? x : (a | p);
}

// Debt at one node given the dates (fa, la: -1 undated) of the node and of
// its descendants l and r; f says which one is a fixed descendant (0 none,
// 1 l, 2 r).
inline void StratChargeAtNode(int fn, int fl, int ll, int fr, int lr, int f, float ws,
                              float& debt) {
  int ff = (f == 1) ? fl : fr;
  if (f && ff >= 0) {
    // The node is the ancestor taxon itself: charge the intervals the
    // descendant lineage needs beyond the ancestor's range.
    int lf = (f == 1) ? ll : lr;
    int fo = (f == 1) ? fr : fl;
    // An undated descendant lineage adds nothing, as everywhere else.
    if (fo < 0) return;
    if (ff > fo) {
      debt += ws * (static_cast<float>(ff) - static_cast<float>(fo));
    } else if (fo > lf) {
      debt += ws * ((static_cast<float>(fo) - static_cast<float>(lf)) - 1.0f);
    }
    return;
  }
  if (fl >= 0) debt += ws * (static_cast<float>(fl) - static_cast<float>(fn));
  if (fr >= 0) debt += ws * (static_cast<float>(fr) - static_cast<float>(fn));
}

}  // namespace scoring_kernels
