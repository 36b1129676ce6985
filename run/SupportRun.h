#pragma once

#include <memory>

#include "util/StopRequest.h"

struct CladeSupport;
struct RunRecord;
class NODE;

// What the clade support of a run gave.
struct SupportOutcome {
  // Null, after a line that says why, when no support was measured (a
  // stopped search, no morphological characters, no pseudo-replicate
  // searched to its end).
  std::unique_ptr<CladeSupport> support;
  // The support file could not be written.
  bool unwritten = false;
  // Pseudo-replicates whose worker process or MPI rank died (named in the
  // transcript):
  // the support is that of the others, and the run ends with status 1.
  bool lost = false;
  // The stop (a signal, the time limit) that came while the
  // pseudo-replicates ran, kNone when none did: the support is then that of
  // those finished before it.
  StopReason stopped = StopReason::kNone;
};

// The clade support the run asked for (--bootstrap N, --jackknife N,
// BOOTSTRAP=N; or JACKKNIFE=N;), after its own search: the pseudo-replicates
// on worker processes (parallel/PseudoReplicates) with the run's settings,
// outgroup and seed (the clock's when it has none), then the support file
// STEM_support_MorvaKine.nex with the support of the clades of trees
// 1..count's own consensus. Progress goes to standard error when that is a
// terminal. In an MPI job the pseudo-replicates run on its ranks: rank 0
// runs this and orders the others (RankOrders) to run ServeCladeSupport
// with its seed.
SupportOutcome RunCladeSupport(const RunRecord& run, NODE** trees, int count);
void ServeCladeSupport(const RunRecord& run, unsigned int seed);
