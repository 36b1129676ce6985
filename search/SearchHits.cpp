// Searching until the best debt has been found often enough (TNT's hits):
// a replicate hits the best debt when its island closes at it or when it
// meets a stored optimal tree (which the island table counts as one more
// hit on that island). A lower debt found later starts the count again at
// the replicate that found it. A replicate cut short by a stop request is
// not counted.
#include <iostream>

#include "search/HeuristicSearchClass.h"

void HeuristicSearchClass::SetHitsWanted(int k) { hits_wanted = k > 0 ? k : 0; }

void HeuristicSearchClass::StartHitCount() {
  hits = 0;
  hits_debt = 0.0f;
  hits_counted_rep = 0;
}

// Called before each replicate and after the last: counts the replicate
// that has just ended (current_rep), once.
bool HeuristicSearchClass::EnoughHits() {
  if (hits_wanted <= 0) return false;
  if (current_rep > hits_counted_rep && !rep_cut_short) {
    hits_counted_rep = current_rep;
    const float reached = hit_optimal ? best_debt : island_debt;
    if (reached == best_debt) {
      if (hits == 0 || hits_debt != best_debt) hits = 0;
      hits_debt = best_debt;
      ++hits;
    }
  }
  return hits >= hits_wanted && hits_debt == best_debt;
}

void HeuristicSearchClass::PrintHits() const {
  const int done = rep_cut_short ? current_rep - 1 : current_rep;
  // Without a finished replicate there is no best debt to speak of.
  if (hits_wanted <= 0 || done <= 0) return;
  const int found = hits > 0 && hits_debt == best_debt ? hits : 0;
  std::cout << "\tBest total debt " << best_debt << " found by " << found << " of " << done
            << " replicates (HITS " << hits_wanted << (found >= hits_wanted ? "" : " not")
            << " reached)\n";
}
