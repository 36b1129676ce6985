#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "analysis/CladeSupport.h"
#include "data/CharacterResampling.h"

class DATA;
class HeuristicSearchClass;

// The resampling analysis of a run: N pseudo-replicate matrices
// (data/CharacterResampling), each searched from scratch with the run's
// settings, after the run's own search.
struct PseudoReplicateRun {
  HeuristicSearchClass& search;  // with the run's settings; its own search is over
  DATA* data;
  Resampling kind = Resampling::kBootstrap;
  int replicates = 0;
  unsigned int seed = 0;      // the run's seed (SEED, or the clock's)
  std::vector<int> outgroup;  // the outgroup taxa the run's search was given
  int jobs = 0;               // --jobs: pseudo-replicates at once (0: the machine's cores)
  int threads = 0;            // --threads of each (0: not given, then 1)
  // Called in the run's process after each pseudo-replicate is taken, with
  // the number taken so far (null: none).
  std::function<void(int taken, int total)> progress;
};

// The seeds of pseudo-replicate k (1-based) of a run of seed S: the 64-bit
// value h = SplitMix64 finaliser of (S * 2^32 + k) seeds the draws of its
// characters (ResamplingDraws), and its search runs from seed
// floor(h / 2^33), a number below 2^31 that SEED can take, so that one
// pseudo-replicate can be searched again alone. Neighbouring seeds and
// neighbouring pseudo-replicates get unrelated streams.
struct PseudoReplicateSeeds {
  std::uint64_t resampling = 0;
  unsigned int search = 0;
};
PseudoReplicateSeeds SeedsOfPseudoReplicate(unsigned int seed, int k);

struct PseudoReplicateResult {
  // Over the pseudo-replicates searched to their end, in their order.
  CladeSupport support;
  int completed = 0;
  // Cut short by a stop request (their trees are not optimal: left out),
  // or not begun because of one.
  int cut_short = 0;
  int not_begun = 0;
  // Whose worker process (or MPI rank) died: lost.
  std::vector<int> lost;
  // They ran on the ranks of an MPI job, not on worker processes.
  bool lost_with_ranks = false;
  // Fewer than the pseudo-replicates asked for could be run at all (no
  // worker could be started).
  bool no_workers = false;
};

// Runs the pseudo-replicates on worker processes of this machine
// (WorkerPool, at most `jobs` at once, one always), so that neither the
// data, nor the search object, nor the C generator of the run's process is
// touched, and takes them in order: the result is the same for every
// number of jobs. A stop request (a signal, the time limit) is passed on to
// the workers; no further pseudo-replicate begins.
//
// In a process of an MPI job they run on its ranks instead (RankPool):
// rank 0 runs this, each other rank ServePseudoReplicates with the same
// run (rank 0's seed), and the result is again that of one process.
PseudoReplicateResult RunPseudoReplicates(const PseudoReplicateRun& run);
void ServePseudoReplicates(const PseudoReplicateRun& run);
