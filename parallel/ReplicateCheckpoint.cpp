/*
 * Keeps the encoded outcomes of finished replicates by number and rewrites the whole checkpoint
 * from them. On a resumed run Load fills gathered_ first; Missing then tells what is left to
 * search, and Restored decodes what is already there. Record adds an outcome that saw no stop and
 * writes the file again.
 */
#include "parallel/ReplicateCheckpoint.h"

#include <iostream>

#include "data/DATA.h"
#include "search/HeuristicSearchClass.h"

ReplicateCheckpoint::ReplicateCheckpoint(HeuristicSearchClass& search, DATA* data, int reps)
    : save_file_(search.CheckpointFile()), resume_file_(search.ResumeFile()), reps_(reps) {
  if (save_file_.empty() && resume_file_.empty()) return;
  state_.input_print = search.InputPrint();
  state_.settings = search.CheckpointSettings(data, true);
  state_.ntaxa = *data->GetNTaxa();
}

unsigned int ReplicateCheckpoint::Load() {
  CheckpointState read;
  ReadMatchingCheckpoint(resume_file_, state_.input_print, state_.settings, read);
  for (const std::string& bytes : read.outcomes) {
    ReplicateOutcome o;
    // Anything but outcomes of this run's replicates, each once, is a file
    // changed by hand with its sum made again.
    if (!DecodeOutcome(bytes, o) || o.rep < 1 || o.rep > reps_ || gathered_.count(o.rep) != 0)
      RefuseCheckpoint(resume_file_, "it is damaged (its replicates do not fit its settings)");
    // The bytes are kept as read; decoding them serves only to check them and learn the replicate
    // number.
    gathered_[o.rep] = bytes;
  }
  return read.seed;
}

std::vector<int> ReplicateCheckpoint::Missing() const {
  std::vector<int> missing;
  for (int r = 1; r <= reps_; ++r)
    if (gathered_.count(r) == 0) missing.push_back(r);
  return missing;
}

bool ReplicateCheckpoint::Restored(int r, ReplicateOutcome& outcome) const {
  const auto it = gathered_.find(r);
  return it != gathered_.end() && DecodeOutcome(it->second, outcome);
}

void ReplicateCheckpoint::SayResumed() const {
  std::cout << "\tResumed from the checkpoint '" << resume_file_ << "' with " << gathered_.size()
            << " of " << reps_ << " independent replicates gathered\n"
            << std::flush;
}

// A null outcome, or one that saw a stop, adds nothing, but the file is still written with the
// seed and what was gathered before.
void ReplicateCheckpoint::Record(const ReplicateOutcome* outcome, unsigned int seed) {
  if (save_file_.empty()) return;
  if (outcome != nullptr && outcome->stop_reason == 0)
    gathered_[outcome->rep] = EncodeOutcome(*outcome);
  state_.seed = seed;
  state_.rep = static_cast<int>(gathered_.size());
  // Rebuilt from the map each time, so outcomes stand in replicate order whatever order they came
  // in: 3 recorded before 1 is still written after it.
  state_.outcomes.clear();
  for (const auto& entry : gathered_) state_.outcomes.push_back(entry.second);
  std::string reason;
  if (WriteCheckpoint(save_file_, state_, reason)) return;
  // As for a search's own checkpoint: said on standard error, the run goes
  // on and the earlier checkpoint stays as it was.
  std::cerr << "morvakine: the checkpoint '" << save_file_ << "' could not be written: " << reason
            << std::endl;
}
