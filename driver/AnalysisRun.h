#pragma once

class DATA;
class HeuristicSearchClass;

// The run record the driver holds for one run.
struct RunRecord {
  DATA* data = nullptr;
  HeuristicSearchClass* search = nullptr;
  char* input_name = nullptr;
  char stem[128] = {0};
  char tree_file[160] = {0};
  char summary_file[160] = {0};
  bool matrix_read = false;
  bool settings_read = false;
};

// The timed part of a run after the user confirmed: search, tree file,
// summary table (when built in), run time. Returns the exit status.
int RunAnalysis(RunRecord& run);
