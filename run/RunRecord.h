#pragma once

#include <memory>
#include <string>
#include <vector>

#include "analysis/CladeSupport.h"
#include "data/DATA.h"
#include "nexus/ResultRequests.h"
#include "output/RunProvenance.h"
#include "search/HeuristicSearchClass.h"
#include "search/ISLAND.h"

struct CommandLineOptions;

// The run record the driver holds for one run. It owns the DATA object,
// the current search object and the user tree list (the globals usertrees
// and n_starttrees), and frees them when it is released or destroyed,
// however the run ends.
struct RunRecord {
  std::unique_ptr<DATA> data;
  std::unique_ptr<HeuristicSearchClass> search;
  char* input_name = nullptr;
  char stem[1024] = {0};
  char tree_file[1100] = {0};
  char summary_file[1100] = {0};
  bool matrix_read = false;
  bool settings_read = false;
  // Result files and scorings asked for by commands or options.
  ResultRequests requests;
  // The island records of the run's search and its best debt, as its island
  // table shows them (empty when no search ran).
  std::vector<ISLAND> islands;
  float best_debt = 0.0f;
  // The tree file whose trees the run took (--trees or TREEFILE, as
  // opened); empty for none.
  std::string trees_file;
  // How the run was made, for the result files (set once the search ended).
  RunProvenance provenance;
  // The outgroup taxa the search was given (its search releases them), for
  // the searches that follow it (the pseudo-replicates of a support).
  std::vector<int> search_outgroup;
  // Without SEED: the seed the clock gave the search, once it ran.
  bool seed_from_clock = false;
  unsigned int clock_seed = 0;
  // The decay support of the strict consensus clades (--decay), for the
  // writers that show support; empty clades when it was not asked for.
  CladeSupport decay;
  // A run started with a file argument: its options (null in the
  // interactive run) and its intermediate tree file (empty: the search's
  // own "trees_temp.nex").
  const CommandLineOptions* options = nullptr;
  std::string temp_file;

  RunRecord() = default;
  ~RunRecord() { Release(); }
  RunRecord(const RunRecord&) = delete;
  RunRecord& operator=(const RunRecord&) = delete;

  // Frees the DATA object, the search object and the user tree list and
  // clears their pointers (input_name stays the caller's). Safe to call
  // again.
  void Release();
};
