#pragma once

struct RunRecord;
class NODE;

// Writes the result files the run asked for (results table, consensus,
// pictures) for trees 1..count of the result list, after the tree file; the
// island of each tree comes from the run's island records. False when a
// file could not be written.
bool WriteRequestedResults(const RunRecord& run, NODE** trees, int count);
