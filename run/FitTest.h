#pragma once

#include <vector>

#include "analysis/FitTest.h"

class NODE;
struct RunRecord;

// The stratigraphic fit test of trees 1..count (--fit-test N): N random
// topologies of the same taxa, drawn from the run's seed (the clock's when
// it has none), each given the best ancestors the heuristic ancestor search
// finds on it (the run's search object, switched to the heuristic search:
// the run's own search is over), and for each tree the share of them that
// fit at least as well. Prints the table of p-values and returns them by
// tree number (entry 0 unused); empty, after a "***" line, without a
// stratigraphic character.
std::vector<FitPValues> RunFitTest(const RunRecord& run, NODE** trees, int count, int n);
