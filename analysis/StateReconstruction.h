#pragma once

#include <vector>

class DATA;
class NODE;

// One most parsimonious reconstruction of a character in single states, by
// Sankoff's costs: one step per change when unordered, the distance between
// the states when ordered. The tips hold their cells (a missing cell any
// state, an uncertain or polymorphic one any of its states); a node with a
// fixed tip is held to that tip's cell, and the tip takes its node's state
// (its branch has length zero).
//
// The root takes the smallest of its best states. Going up, each node takes,
// among the states that keep the reconstruction most parsimonious given its
// ancestor's state, the farthest from that state when accelerate is set
// (ACCTRAN: a change as close to the root as it can go) or the nearest
// (DELTRAN: as far from it), the smaller state on a tie.
//
// With it come the states each node takes in some most parsimonious
// reconstruction (its most parsimonious states, from Sankoff's costs above
// and below the node): where the sets at the two ends of a branch share no
// state, every most parsimonious reconstruction changes the character on
// that branch.
struct StateReconstruction {
  std::vector<int> state;                       // by tree array slot; -1 for a slot not in the tree
  std::vector<unsigned long long> best_states;  // by slot: bit s for state s
  int steps = 0;                                // unweighted steps of the reconstruction
};

StateReconstruction ReconstructStates(NODE* tree, DATA* data, int chr, bool ordered,
                                      bool accelerate);
