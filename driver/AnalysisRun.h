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

// The timed part of a run after the user confirmed: search (with default
// settings when no MORVAKINE block was read), tree file, summary table
// (when built in), run time. Returns the exit status: 0 after a completed
// run, 1 when no matrix was read, the matrix has fewer than two taxa or the
// tree file cannot be created. On return, and also when the run is ended
// from deep code, the DATA object, the search object and the user tree list
// have been released and their pointers cleared (input_name stays the
// caller's).
int RunAnalysis(RunRecord& run);
