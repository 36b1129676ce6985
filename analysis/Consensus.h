#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tree/GeneralTree.h"

class NODE;

// Consensus of rooted trees of the same taxa. A clade is the set of taxa
// below an internal node other than the root; a fixed tip counts as a tip
// like any other, so trees that differ only in their ancestors have the
// same clades.
struct ConsensusTrees {
  int ntrees = 0;
  GeneralTree strict;               // clades found in every tree
  GeneralTree majority;             // clades found in more than half of the trees,
                                    // each node's support its percentage of trees
  std::vector<int> ancestor_trees;  // by taxon: trees in which it is fixed
};

// Consensus of trees 1..ntrees of the list (ntrees at least 1). Children
// are ordered by their smallest taxon number.
ConsensusTrees MakeConsensus(NODE** trees, int ntrees, int* ntaxa);

// The clades of a tree (the taxa below each internal node other than the
// root, ascending), each once, in ascending order of their taxon lists.
std::vector<std::vector<int>> TreeClades(NODE* tree, int* ntaxa);

// The tree of compatible clades (taxa ascending), each node's support the
// number given with its clade, in the layout MakeConsensus gives its trees.
GeneralTree TreeOfClades(const std::vector<std::pair<std::vector<int>, int>>& clades, int ntaxa);

// Percentage of `count` among `total`, rounded to the nearest whole number
// (halves up).
int Percent(int count, int total);

// Newick description of a tree with taxa as numbers; with labels, each
// internal node other than the root is followed by its support.
std::string ConsensusDescription(const GeneralTree& tree, bool labels);
