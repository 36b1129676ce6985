#include "driver/AnalysisRun.h"

#include <iostream>

#include "data/DATA.h"
#include "driver/SummaryTable.h"
#include "driver/UserTrees.h"
#include "output/WriteNexus.h"
#include "search/HeuristicSearchClass.h"
#include "tree/TreeStore.h"
#include "util/RunTimer.h"

namespace {

// Releases what the run record owns when the run ends, however it ends
// (a RunAbort or an exhausted memory unwinds through here too).
struct RunRelease {
  RunRecord& run;
  ~RunRelease() {
    delete run.search;
    run.search = nullptr;
    delete run.data;
    run.data = nullptr;
    FreeTreeList(usertrees, &n_starttrees);
    usertrees = nullptr;
    n_starttrees = 0;
  }
};

// The result tree list, freed with the size it was made with. A negative
// tree limit makes the list of slot 0 alone rather than a failed allocation.
struct ResultTrees {
  int size;
  NODE** trees;
  ResultTrees(int m, int* ntaxa) : size(m > 0 ? m : 0), trees(AllocateTreeList(&size, ntaxa)) {}
  ~ResultTrees() { FreeTreeList(trees, &size); }
  ResultTrees(const ResultTrees&) = delete;
  ResultTrees& operator=(const ResultTrees&) = delete;
};

// Search, tree file and summary table; the exit status.
int SearchAndWrite(RunRecord& run) {
  DATA* data = run.data;
  int* ntaxa = data->GetNTaxa();
  if (*ntaxa < 2) {
    std::cout << "\n\t***\tThe search needs at least two taxa; the matrix has " << *ntaxa
              << ". Nothing was searched or written.\n";
    return 1;
  }
  if (!run.settings_read) {
    std::cout << "\t\tNo valid MORVAKINE block found. Running search with default settings.\n";
    if (!data->has_strat) data->MakeStrat();
    delete run.search;
    run.search = new HeuristicSearchClass(ntaxa);
  }

  int count = 0;
  ResultTrees result(*run.search->GetMaxTrees(), ntaxa);
  run.search->HeuristicSearch(data, result.trees, count);

  WriteNexus writer;
  if (!writer.WriteNexusTreeFile(result.trees, &count, ntaxa, data->taxon_labels,
                                 run.tree_file)) {
    return 1;
  }
  std::cout << "\n\tOptimal trees written to file...\n\n\tIt is now safe to shut down your "
               "computer...\n";

  if (write_summary &&
      !WriteSummaryTable(result.trees, count, run.input_name, run.summary_file, data)) {
    return 1;
  }
  return 0;
}

}  // namespace

int RunAnalysis(RunRecord& run) {
  RunRelease release{run};
  const long start = ClockIn();
  int status = 1;
  // A matrix block read while a count was still unknown (a CHARACTERS block
  // before the TAXA block) made no matrix, whatever the counts became later.
  if (!run.matrix_read || run.data == nullptr || run.data->PassMatrix() == nullptr) {
    std::cout << "No valid matrix in NEXUS file\n";
  } else {
    status = SearchAndWrite(run);
  }
  ClockOut(start);
  return status;
}
