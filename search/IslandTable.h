#pragma once

#include <vector>

#include "search/ISLAND.h"

// The island table printed after a search: one row per island record in
// order (numbered from 1) with its debt, trees (topologies), the range of
// its stored trees when it lies at the best debt ("---" otherwise) and its
// hits.
void PrintIslandTable(const std::vector<ISLAND>& islands, float best_debt);
