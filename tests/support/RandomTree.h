#pragma once

#include "tree/NODE.h"

namespace testsupport {

// Writes a random rooted binary tree of all ntaxa taxa into the array (tips
// unfixed): random pairs of the remaining clades are joined, drawing from
// the C library generator (which it does not seed), into slots 2*ntaxa-1
// downwards, so that the root takes slot ntaxa+1. The same seed gives the
// same tree.
void MakeRandomTree(NODE* nodes, int ntaxa);

}  // namespace testsupport
