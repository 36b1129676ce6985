#pragma once

#include <map>
#include <string>
#include <vector>

#include "parallel/ReplicateOutcome.h"
#include "search/Checkpoint.h"

class DATA;
class HeuristicSearchClass;

// The checkpoint of a run of independent replicates (--checkpoint and
// --resume with --independent-replicates). Each replicate is a search of its
// own that starts from nothing but its seed, and the run merges the outcomes
// in replicate order only once it has them all: what the run needs to go on
// is the outcomes gathered so far, as the workers sent them, and the seed
// (which the clock may have given). The file is written after every outcome
// gathered; a resumed run prints and merges the outcomes it holds as they
// came and searches only the replicates it lacks, so that its transcript
// (but the line saying it was resumed), tree file and intermediate tree file
// are those of a run never stopped, for every number of workers.
//
// An outcome is kept only when its process saw no stop request: a replicate
// a stop cut short, or kept from beginning, is searched again. A replicate
// whose worker was lost is not in the file either, and is searched again.
class ReplicateCheckpoint {
 public:
  // The checkpoint and resume files and the fingerprints of search (made
  // before the replicates change its settings); inactive without either file.
  ReplicateCheckpoint(HeuristicSearchClass& search, DATA* data, int reps);

  bool Resuming() const { return !resume_file_.empty(); }
  // A resumed run: reads the checkpoint (ending the run, status 1, with a
  // message when it cannot be used) and returns the seed it was made with.
  unsigned int Load();
  // The replicates 1..reps that the checkpoint does not hold, in order.
  std::vector<int> Missing() const;
  // True, with the outcome, when the checkpoint holds replicate r.
  bool Restored(int r, ReplicateOutcome& outcome) const;
  // Prints the line saying the run was resumed.
  void SayResumed() const;
  // Writes the checkpoint with the outcomes gathered so far and, when it
  // saw no stop, outcome (before it is merged: the merge takes its trees).
  // seed: the run's seed. Nothing without --checkpoint or --resume.
  void Record(const ReplicateOutcome* outcome, unsigned int seed);

 private:
  std::string save_file_;
  std::string resume_file_;
  int reps_;
  CheckpointState state_;
  std::map<int, std::string> gathered_;  // replicate -> its outcome's bytes
};
