#pragma once

#include <functional>

class NODE;

// Makes the tree array (2*ntaxa slots, ntaxa >= 2) a random rooted binary
// tree of all the taxa, no tip fixed: two lineages drawn at random are
// joined until one is left, into slots 2*ntaxa-1 downwards, so that the
// root takes slot ntaxa+1. below(n) draws a whole number from 0 to n-1; the
// first lineage of a pair is drawn from the pool, then the second from the
// rest, so a given stream of draws always gives the same tree.
void MakeRandomJoinTree(NODE* tree, int ntaxa, const std::function<int(int)>& below);
