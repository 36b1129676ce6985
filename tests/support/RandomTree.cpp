/*
 * Leaves the joining to MakeRandomJoinTree and supplies its draws, std::rand reduced to 0..n-1.
 */
#include "tests/support/RandomTree.h"

#include <cstdlib>

#include "tree/RandomJoin.h"

namespace testsupport {

void MakeRandomTree(NODE* nodes, int ntaxa) {
  MakeRandomJoinTree(nodes, ntaxa, [](int n) { return std::rand() % n; });
}

}  // namespace testsupport
