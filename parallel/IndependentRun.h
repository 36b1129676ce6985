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
  int jobs = 0;     // --jobs: replicates at once on this machine (0: its cores)
  int threads = 0;  // --threads (0: not given)
  // Independent replicates without SEED: the seed the clock gave (replicate
  // r searches from it plus r-1).
  bool seed_from_clock = false;
  unsigned int clock_seed = 0;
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
// On one machine the replicates run on worker processes (WorkerPool), at
// most `jobs` at once, each with `threads` threads (1 when not given, since
// the workers share the cores); the run takes their outcomes in replicate
// order and prints and writes exactly what it does running them one after
// another itself (jobs 1). A worker that dies loses the replicate it was
// running: the run names the replicates it did not gather, merges the
// others and sets status to 1. A stop request is passed on to the workers:
// the replicates under way wind down as the one under way of a run of its
// own does, and no further replicate begins.
//
// On several MPI ranks rank k runs replicates k+1, k+1+K, ... and sends
// each outcome to rank 0, which takes them in replicate order: rank 0 prints
// and writes exactly what a run on one process does. A rank whose outcomes
// cannot be had is lost, as a dead worker is. A process of an MPI job
// starts no workers: there each rank is one process.
//
// Returns false on a process that writes nothing (a rank other than 0);
// status then is its exit status. On rank 0 status is 0 or 1 (lost replicates).
bool RunSearch(SearchRun& run, NODE** result, int& count, int& status);
