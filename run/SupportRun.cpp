/*
 * Measures clade support by resampling the morphological characters and searching each
 * pseudo-replicate with the run's own settings. RunCladeSupport settles one seed, builds the job
 * from the run, hands the seed to the other ranks, runs its share, reports what was completed,
 * stopped or lost, and writes the support file beside a consensus of the run's trees.
 * ServeCladeSupport is the other ranks' side: it builds the same job from its own run record and
 * the seed it is given. Both leave before any work when there is no search or no character to
 * resample.
 */
#include "run/SupportRun.h"

#include <unistd.h>

#include <ctime>
#include <iostream>
#include <string>

#include "analysis/CladeSupport.h"
#include "analysis/Consensus.h"
#include "data/CharacterResampling.h"
#include "data/DATA.h"
#include "output/RunProvenance.h"
#include "output/SupportFile.h"
#include "parallel/PseudoReplicates.h"
#include "run/CommandLine.h"
#include "run/RankOrders.h"
#include "run/ResultNames.h"
#include "run/RunRecord.h"
#include "search/HeuristicSearchClass.h"
#include "util/StopRequest.h"
#include "util/TaskProgress.h"

namespace {

// The seed the pseudo-replicates are derived from: SEED, else the one the
// clock gave the run's search, else the clock's now (trees scored, not
// searched).
unsigned int RunSeed(const RunRecord& run) {
  // The last fallback reads the clock, so two calls may give different seeds. RunCladeSupport
  // therefore calls this once and takes the seed from the job afterwards, for the transcript, the
  // file and the other ranks alike.
  unsigned int seed = 0;
  if (run.search->GetSeed(seed)) return seed;
  if (run.seed_from_clock) return run.clock_seed;
  return static_cast<unsigned int>(std::time(nullptr));
}

// The progress line: asked for (--progress), or standard error a terminal
// and not refused (--no-progress). Nothing goes to standard output while the
// pseudo-replicates run, so a terminal's transcript does not clash with it.
bool ProgressShown(const RunRecord& run) {
  // A refusal wins over a request when both are given. Without options only the terminal test
  // decides.
  const CommandLineOptions* o = run.options;
  if (o != nullptr && o->no_progress) return false;
  return (o != nullptr && o->progress) || isatty(STDERR_FILENO) == 1;
}

// How the pseudo-replicates were made, for the transcript and the file.
std::string Method(Resampling kind, int n, int chars, unsigned int seed) {
  // With n = 100 and chars = 50 a bootstrap reads "100 pseudo-replicates: the 50 morphological
  // characters drawn 50 times with replacement": as many draws as there are characters, so some
  // come up repeatedly and others not at all.
  const std::string m = std::to_string(chars);
  std::string text =
      " " + std::to_string(n) + " pseudo-replicates: the " + m + " morphological characters " +
      (kind == Resampling::kBootstrap ? "drawn " + m + " times with replacement"
                                      : std::string("each left out with probability 1/e")) +
      ", the stratigraphic character kept as it is; each pseudo-replicate "
      "searched with the run's settings.\n";
  // The recipe is spelled out with S so that a reader can derive the draws and the search seed of
  // a single pseudo-replicate k. It has to be kept in step with the code that does the seeding.
  text +=
      " Pseudo-replicate k draws its characters from SplitMix64 seeded with h, the "
      "SplitMix64 finaliser of S * 2^32 + k, and searches from seed floor(h / 2^33); S = " +
      std::to_string(seed) + ", the run's seed.";
  return text;
}

// What made a stop, for the line that reports it.
const char* StopCause(StopReason reason) {
  switch (reason) {
    case StopReason::kInterrupt:
      return "an interrupt";
    case StopReason::kTerminate:
      return "a termination request";
    case StopReason::kTimeLimit:
      return "the time limit";
    case StopReason::kNone:
      break;
  }
  // Reached for kNone and for a value outside the enumeration, which is possible because the
  // reason is cast from a stored number.
  return "a stop request";
}

// The pseudo-replicates of the run from seed, with its settings.
PseudoReplicateRun JobOf(const RunRecord& run, unsigned int seed) {
  // The values are matched to the fields by position, so a change in the order of the struct's
  // fields must be followed here. The search is dereferenced, so callers first check that it is
  // not null, and the data stays owned by the run, which must outlive the job.
  PseudoReplicateRun job{*run.search,
                         run.data.get(),
                         run.requests.resampling,
                         run.requests.pseudo_replicates,
                         seed,
                         run.search_outgroup,
                         0,
                         0,
                         {}};
  // Without options the job and thread counts keep the 0 they were given above.
  if (run.options != nullptr) {
    job.jobs = run.options->jobs;
    job.threads = run.options->threads;
  }
  return job;
}

}  // namespace

SupportOutcome RunCladeSupport(const RunRecord& run, NODE** trees, int count) {
  SupportOutcome outcome;
  const ResultRequests& want = run.requests;
  DATA* data = run.data.get();
  const bool boot = want.resampling == Resampling::kBootstrap;
  const char* name = boot ? "Bootstrap" : "Jackknife";
  const char* kind = boot ? "bootstrap" : "jackknife";
  // The stop came before this stage, so outcome.stopped stays kNone: that field speaks only of a
  // stop during the pseudo-replicates.
  if (StopRequested()) {
    std::cout << "\n\t***\tThe search was stopped: no " << kind << " pseudo-replicates were run\n";
    return outcome;
  }
  const int chars = static_cast<int>(ResampledCharacters(*data).size());
  if (chars == 0 || run.search == nullptr) {
    std::cout << "\n\t***\tThere are no included morphological characters to resample: no " << kind
              << " pseudo-replicates were run\n";
    return outcome;
  }
  PseudoReplicateRun job = JobOf(run, RunSeed(run));
  const std::string method = Method(job.kind, job.replicates, chars, job.seed);
  std::cout << "\n\t" << name << " support: " << job.replicates << " pseudo-replicates of the "
            << chars << " morphological characters, each searched with the run's settings (seeds "
            << "derived from " << job.seed << ")\n"
            << std::flush;
  const TaskProgress progress("Pseudo-replicates", ProgressShown(run));
  // The callback holds progress by reference, so it may be called only while this function is
  // running. It is set here and not in JobOf, so a serving rank's job has none.
  job.progress = [&progress](int done, int total) { progress.Show(done, total); };
  // The other ranks of an MPI job take their share with rank 0's seed.
  rank_orders::OrderPseudoReplicates(job.seed);
  // Comes after the order to the other ranks, which have to know the seed to take part in the same
  // set of pseudo-replicates.
  PseudoReplicateResult result = RunPseudoReplicates(job);
  if (result.no_workers) {
    std::cout << "\t***\tNo worker process could be started: no pseudo-replicates were run\n";
    return outcome;
  }
  // A stop does not end the function: the pseudo-replicates already finished are still counted and
  // written, and the caller learns of the stop from the outcome.
  if (StopRequested()) {
    outcome.stopped = static_cast<StopReason>(g_stop_request.load());
    std::cout << "\t***\tThe pseudo-replicates were stopped by " << StopCause(outcome.stopped)
              << ": the support is that of those searched to their end before it\n";
  }
  std::cout << "\t" << result.completed << " of " << job.replicates
            << " pseudo-replicates searched to their end";
  // The two kinds are reported as one number. If 90 of 100 were completed, 6 cut short, 3 not
  // begun and 1 lost, the line gives 90, then 9 left out, then the number of the lost one.
  if (result.cut_short + result.not_begun > 0)
    std::cout << "; " << result.cut_short + result.not_begun
              << " stopped or not begun are left out";
  if (!result.lost.empty()) {
    // Set before the test for nothing completed, so a loss reaches the caller even when no support
    // is returned.
    outcome.lost = true;
    std::cout << (result.lost_with_ranks ? "; lost with their MPI rank:"
                                         : "; lost with their worker process:");
    for (int k : result.lost) std::cout << " " << k;
  }
  std::cout << "\n";
  if (result.completed == 0) {
    std::cout << "\t***\tNo pseudo-replicate was searched to its end: no support was written\n";
    return outcome;
  }
  // The support is moved out of result, so from here on it is read through the outcome, which owns
  // it; only the counts in result are still used.
  outcome.support = std::make_unique<CladeSupport>(std::move(result.support));
  const CladeSupport& support = *outcome.support;
  const ConsensusTrees consensus = MakeConsensus(trees, count, data->GetNTaxa());
  const std::string path = ResultFileName(run.stem, "support", "nex");
  std::string counted = method + "\n " + std::to_string(result.completed) + " of " +
                        std::to_string(job.replicates) +
                        " pseudo-replicates were searched to their end and are counted.";
  // With no trees to summarise a null consensus is passed instead of an empty one. A failed write
  // only sets the flag: the measured support is still returned.
  if (WriteSupportFile(support, counted, count >= 1 ? &consensus : nullptr, *data->GetNTaxa(),
                       data->taxon_labels, run.input_name != nullptr ? run.input_name : "",
                       path.c_str(), ProvenanceNexusComment(run.provenance))) {
    std::cout << "\t" << name << " support written to " << path << "\n" << std::flush;
  } else {
    outcome.unwritten = true;
  }
  return outcome;
}

void ServeCladeSupport(const RunRecord& run, unsigned int seed) {
  // These are conditions under which RunCladeSupport also returns, before it gives any order. The
  // seed comes from rank 0 because a seed taken from this rank's own clock could differ and give
  // other draws.
  if (run.search == nullptr || ResampledCharacters(*run.data).empty()) return;
  ServePseudoReplicates(JobOf(run, seed));
}
