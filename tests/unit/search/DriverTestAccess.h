#pragma once

// Access to the settings, outgroup, island records and working storage of a
// search object for the tests of the settings, the addition sequences and
// the search driver.

#include "search/HeuristicSearchClass.h"

struct DriverTestAccess {
  using H = HeuristicSearchClass;
  static int max_trees(H& s) { return s.max_trees; }
  static int channel(H& s) { return s.channel; }
  static int search_reps(H& s) { return s.search_reps; }
  static int anc_search_reps(H& s) { return s.anc_search_reps; }
  static bool anc_search_type(H& s) { return s.anc_search_type; }
  static bool max_savings_method(H& s) { return s.max_savings_method; }
  static bool single_outgroup(H& s) { return s.single_outgroup; }
  static int root_taxon(H& s) { return s.root_taxon; }
  static int n_start_trees(H& s) { return s.n_start_trees; }
  static NODE** start_trees(H& s) { return s.start_trees; }
  static bool Admissible(H& s, NODE* tree) { return s.IsAdmissibleRooting(tree); }

  // Working storage as the search makes it (channel 0 taken as max_trees),
  // for driving the island close-out step by step.
  static void Allocate(H& s, DATA* data) {
    if (s.channel == 0) s.channel = s.max_trees;
    s.AllocateWorkingStorage(data);
  }
  static NODE* island_tree(H& s, int k) { return s.island_trees[k]; }
  static bool** cube(H& s, int i) { return s.cube_stack[i]; }
  static int n_islands(H& s) { return s.n_islands; }
  static const ISLAND& island(H& s, int i) { return s.islands[i]; }
  // Ends a replicate whose island holds trees 1..size at the given debt.
  static void Close(H& s, DATA* data, NODE** optimal, int& ntrees, int size, float debt,
                    float best) {
    s.island_size = size;
    s.island_debt = debt;
    s.best_debt = best;
    s.CloseIsland(data, optimal, ntrees);
  }
  static void CreditHit(H& s, int i) { s.CreditHit(i); }
};
