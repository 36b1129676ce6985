#include "run/AnalysisRun.h"

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "analysis/CladeSupport.h"
#include "data/DATA.h"
#include "output/SafeFile.h"
#include "output/WriteNexus.h"
#include "parallel/IndependentRun.h"
#include "parallel/ParallelRanks.h"
#include "run/CommandLine.h"
#include "run/CommandLineRun.h"
#include "run/DecaySupport.h"
#include "run/RankOrders.h"
#include "run/ResultFiles.h"
#include "run/ResultNames.h"
#include "run/ScoreTrees.h"
#include "run/SearchMemoryAdvice.h"
#include "run/SummaryTable.h"
#include "run/SupportRun.h"
#include "run/WeightCheck.h"
#include "search/HeuristicSearchClass.h"
#include "tree/OwnedTreeList.h"
#include "util/Alloc.h"
#include "util/RunTimer.h"
#include "util/StopRequest.h"

namespace {

// Search, tree file and summary table; the exit status.
int SearchAndWrite(RunRecord& run) {
  DATA* data = run.data.get();
  int* ntaxa = data->GetNTaxa();
  if (*ntaxa < 2) {
    std::cout << "\n\t***\tThe search needs at least two taxa; the matrix has " << *ntaxa
              << ". Nothing was searched or written.\n";
    return 1;
  }
  if (!run.settings_read) {
    std::cout << "\t\tNo valid MORVAKINE block found. Running search with default settings.\n";
    if (!data->has_strat) data->MakeStrat();
    run.search = std::make_unique<HeuristicSearchClass>(ntaxa);
  }
  if (const int status = ApplyCommandLineSettings(run)) return status;
  // Only the rank that writes the result files clears what killed runs left.
  if (parallel::Rank() == 0) RemoveStaleRunTemporaries(run);
  if (!WeightsAreScorable(data)) return 1;
  for (int t = 1; t <= *ntaxa; ++t)
    if (run.search->GetOutgroup(t)) run.search_outgroup.push_back(t);
  const MemoryAdvice advice(SearchMemoryAdvice(*run.search, *ntaxa));
  run.provenance = ProvenanceBeforeSearch(run);

  int count = 0;
  // A negative tree limit makes the list of slot 0 alone rather than a
  // failed allocation.
  OwnedTreeList result(ResultListSize(run), *ntaxa);
  // A result file that could not be written during the search (trees_temp.nex)
  // makes the status 1 too; the search went on.
  const int failed_before = SafeFile::Failures();
  const bool scored = run.requests.score != ResultRequests::Score::kOff;
  int search_status = 0;
  // Without SEED: the seed the clock gave the search (or its independent
  // replicates), for the tree file.
  bool seed_from_clock = false;
  unsigned int clock_seed = 0;
  // On rank 0 of an MPI job: the other ranks wait for its orders after the
  // search until this goes.
  std::optional<rank_orders::EndOfOrders> end_of_orders;
  if (scored) {
    if (!ScoreGivenTrees(run, result, count)) return 1;
  } else {
    SearchRun search{
        *run.search, data, run.options != nullptr && run.options->independent_replicates, {}, 0.0f};
    if (run.options != nullptr) {
      search.jobs = run.options->jobs;
      search.threads = run.options->threads;
    }
    const bool writes = RunSearch(search, result, count, search_status);
    run.islands = std::move(search.islands);
    run.best_debt = search.best_debt;
    seed_from_clock = search.seed_from_clock || run.search->SeedFromClock(clock_seed);
    if (search.seed_from_clock) clock_seed = search.clock_seed;
    run.seed_from_clock = seed_from_clock;
    run.clock_seed = clock_seed;
    // A rank other than 0 does its share of what follows the search.
    if (!writes) return rank_orders::ServeOrders(run, search_status);
    end_of_orders.emplace();
  }
  const int failed = SafeFile::Failures() != failed_before || search_status != 0 ? 1 : 0;
  if (count == 0) {
    std::cout << "\n\t***\tThe search found no trees: the tree file '" << run.tree_file
              << "' was not written (an earlier file of that name is left as it was)\n";
    return failed;
  }

  // Every result file records how the run was made; the tree file gives
  // each tree's debts beside it as well.
  ProvenanceAfterSearch(run.provenance, run, seed_from_clock, clock_seed);
  const std::vector<std::string> debts = TreeDebtComments(run, result, count);
  WriteNexus writer;
  writer.header = ProvenanceNexusComment(run.provenance);
  writer.tree_comments = &debts;
  if (!writer.WriteNexusTreeFile(result, &count, ntaxa, data->taxon_labels, run.tree_file)) {
    return 1;
  }
  // The note speaks of the tree file: it follows only a file written.
  if (!scored) PrintTreeLimitNote(run, count);
  std::cout << "\n\tOptimal trees written to file...\n";
  PrintTreeFilePath(run);

  // The support first, while the search object holds the run's settings
  // (the fit test switches it to the heuristic ancestor search).
  SupportOutcome support;
  if (run.requests.pseudo_replicates > 0) support = RunCladeSupport(run, result, count);
  // Decay searches only after a whole search (not a scoring, not a
  // stopped run).
  bool decay_lost = false;
  if (!scored && run.options != nullptr && run.options->decay && !StopRequested())
    run.decay = DecaySupport(run, result, count, decay_lost);

  // The requested result files come before the summary table: the table
  // leaves its trees unfixed, and these files show the trees' ancestors.
  if (!WriteRequestedResults(run, result, count, support.support.get()) || support.unwritten)
    return 1;
  if (write_summary && !WriteSummaryTable(result, count, run.input_name, run.summary_file, data)) {
    return 1;
  }
  // Every file of the run's end is on the disk (each was synced before it
  // replaced the earlier one).
  std::cout << "\n\tIt is now safe to shut down your computer...\n";
  // A stop that came during the pseudo-replicates ends the run with its
  // status, as one during the search does.
  // Lost pseudo-replicates make it 1, as lost replicates do.
  if (support.lost || decay_lost) return 1;
  if (failed == 0 && support.stopped != StopReason::kNone) return StopExitStatus(support.stopped);
  return failed;
}

}  // namespace

int RunAnalysis(RunRecord& run) {
  StopHandling stop_handling(run);
  const long start = ClockIn();
  int status = 1;
  // A matrix block read while a count was still unknown (a CHARACTERS block
  // before the TAXA block) made no matrix, whatever the counts became later.
  if (!run.matrix_read || run.data == nullptr || run.data->PassMatrix() == nullptr) {
    std::cout << "No valid matrix in NEXUS file\n";
  } else {
    status = SearchAndWrite(run);
    if (status == 0) status = StopExitStatus(SearchStopReason());
  }
  ClockOut(start);
  run.Release();
  return status;
}
