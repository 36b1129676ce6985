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

// Scores trees 1..ntrees once more and writes the table of debts, fit
// indices and balance to path (replaced): a header naming input_name, then
// one numbered line of eight values per tree. The trees are left with no
// fixed tip. Returns false (after a "***" message naming the file) when the
// file cannot be created or written.
bool WriteSummaryTable(NODE** trees, int ntrees, const char* input_name, const char* path,
                       DATA* data);
