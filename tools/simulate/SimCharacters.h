#pragma once

#include <string>
#include <vector>

#include "tools/simulate/SimTree.h"

class SimRandom;

// Share of cells written in each form other than a single state.
struct SimCellShares {
  double missing = 0;
  double polymorphic = 0;
  double uncertain = 0;
};

// One taxon's cell of a morphological character.
struct SimCell {
  enum Kind { kState, kMissing, kPolymorphic, kUncertain } kind = kState;
  int low = 0;   // the state; for a group its lower state
  int high = 0;  // for a group its higher state
};

// One morphological character: its type and one cell per taxon.
struct SimCharacter {
  bool ordered = false;
  int nstates = 2;             // states 0..nstates-1 it evolved over
  std::vector<SimCell> cells;  // index 1..ntaxa; 0 unused
};

// Evolves nchars characters along tree: each has 2 to 6 states (3 to 6 for
// an ordered one), a random root state and a change probability per branch;
// an unordered character changes to any other state, an ordered one by one
// step. An ancestor's own branch is short, so it changes less often. A
// share of round(ordered*nchars) characters, chosen at random, is ordered;
// an ordered character whose cells show no state above 1 is evolved again
// (MorvaKine reads such a character as unordered), and one that keeps
// failing is written unordered. Cells are then turned missing, polymorphic
// or uncertain with the given shares (a group holds the true state and a
// neighbouring one for an ordered character, any other state otherwise).
std::vector<SimCharacter> SimulateCharacters(const SimTree& tree, int nchars, double ordered,
                                             const SimCellShares& shares, SimRandom& rng);
