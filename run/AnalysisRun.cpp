#include "run/AnalysisRun.h"

#include <iostream>
#include <memory>
#include <utility>

#include "data/DATA.h"
#include "output/SafeFile.h"
#include "output/WriteNexus.h"
#include "parallel/IndependentRun.h"
#include "run/CommandLine.h"
#include "run/CommandLineRun.h"
#include "run/ResultFiles.h"
#include "run/ScoreTrees.h"
#include "run/SearchMemoryAdvice.h"
#include "run/SummaryTable.h"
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
  ApplyCommandLineSettings(run);
  if (!WeightsAreScorable(data)) return 1;
  const MemoryAdvice advice(SearchMemoryAdvice(*run.search, *ntaxa));

  int count = 0;
  // A negative tree limit makes the list of slot 0 alone rather than a
  // failed allocation.
  OwnedTreeList result(ResultListSize(run), *ntaxa);
  // A result file that could not be written during the search (trees_temp.nex)
  // makes the status 1 too; the search went on.
  const int failed_before = SafeFile::Failures();
  const bool scored = run.requests.score != ResultRequests::Score::kOff;
  int search_status = 0;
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
    if (!writes) return search_status;
  }
  const int failed = SafeFile::Failures() != failed_before || search_status != 0 ? 1 : 0;
  if (!scored) PrintTreeLimitNote(run, count);
  if (count == 0) {
    std::cout << "\n\t***\tThe search found no trees: the tree file '" << run.tree_file
              << "' was not written (an earlier file of that name is left as it was)\n";
    return failed;
  }

  WriteNexus writer;
  writer.note = StoppedTreeFileNote(SearchStopReason());
  if (!writer.WriteNexusTreeFile(result, &count, ntaxa, data->taxon_labels, run.tree_file)) {
    return 1;
  }
  std::cout << "\n\tOptimal trees written to file...\n";
  PrintTreeFilePath(run);
  std::cout << "\n\tIt is now safe to shut down your computer...\n";

  // The requested result files come before the summary table: the table
  // leaves its trees unfixed, and these files show the trees' ancestors.
  if (!WriteRequestedResults(run, result, count)) return 1;
  if (write_summary && !WriteSummaryTable(result, count, run.input_name, run.summary_file, data)) {
    return 1;
  }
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
