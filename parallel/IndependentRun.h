#pragma once

#include <vector>

#include "search/ISLAND.h"

class DATA;
class HeuristicSearchClass;
class NODE;

// The search of a run and what it leaves: the island records and the best
// debt, as its island table shows them.
struct SearchRun {
  HeuristicSearchClass& search;
  DATA* data;
  bool independent;  // --independent-replicates
  std::vector<ISLAND> islands;
  float best_debt = 0.0f;
};

// The search of an analysis run. Without --independent-replicates it is the
// search's own (its replicates one after another, each starting from what
// the earlier ones left). With it, replicate r (1-based) of N is a search
// of its own: the generator seeded with SEED+r-1, no stored trees, no
// islands, no best debt. Its lines are printed in replicate order (see
// ReplicateTranscript.h); at the end the islands of all replicates are
// merged (ReplicateMerge) and the stop line and the island table come from
// the merged result, which is left in result[1..count] for the tree file.
// The intermediate tree file holds the merged trees after each new island at
// the best debt so far, in replicate order.
//
// On several MPI ranks rank k runs replicates k+1, k+1+K, ... and sends
// each outcome to rank 0, which takes them in replicate order: rank 0 prints
// and writes exactly what a run on one process does. A rank whose outcomes
// cannot be had is lost: rank 0 names the replicates it did not gather,
// merges the others and sets status to 1.
//
// Returns false on a process that writes nothing (a rank other than 0);
// status then is its exit status. On rank 0 status is 0 or 1 (lost ranks).
bool RunSearch(SearchRun& run, NODE** result, int& count, int& status);
