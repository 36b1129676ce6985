#pragma once

class DATA;
class NODE;

// Whether the per-tree summary table is written after a run: a build
// setting, off unless the program is built with MORVAKINE_WRITE_SUMMARY.
#ifdef MORVAKINE_WRITE_SUMMARY
constexpr bool write_summary = true;
#else
constexpr bool write_summary = false;
#endif

// Scores every optimal tree once more and writes the table of debts and fit
// indices to path. Returns false when the file cannot be created.
bool WriteSummaryTable(NODE** trees, int ntrees, const char* input_name, const char* path,
                       DATA* data);
