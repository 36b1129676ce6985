#pragma once

#include "run/RunRecord.h"

// The timed part of a run after the user confirmed: search (with default
// settings when no MORVAKINE block was read), tree file, summary table
// (when built in), run time. Returns the exit status: 0 after a completed
// run (also one whose search found no trees: no tree file is then written),
// 1 when no matrix was read, the matrix has fewer than two taxa, the weights
// are too large for single precision, or a result file (the tree file,
// trees_temp.nex during the search, the summary table) could not be
// written. On return the DATA object, the search object
// and the user tree list have been released (RunRecord::Release); when the
// run is ended from deep code, the record releases them as it is destroyed.
int RunAnalysis(RunRecord& run);
