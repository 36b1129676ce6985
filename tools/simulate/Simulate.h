#pragma once

#include <ostream>

#include "tools/simulate/SimOptions.h"

// Simulates one data set from options (tree, ranges, characters, in that
// order from one random stream seeded with options.seed) and writes it as
// NEXUS to out.
void WriteSimulatedData(const SimOptions& options, std::ostream& out);
