/*
 * Runs one simulation from seed to text. The tree comes first because the characters evolve along
 * it, and both draw from the same rng, so swapping or adding steps changes what a seed gives.
 */
#include "tools/simulate/Simulate.h"

#include "tools/simulate/SimCharacters.h"
#include "tools/simulate/SimNexusWriter.h"
#include "tools/simulate/SimRandom.h"
#include "tools/simulate/SimTree.h"

void WriteSimulatedData(const SimOptions& options, std::ostream& out) {
  SimRandom rng(options.seed);
  const SimTree tree = SimulateTree(options.taxa, options.intervals, options.ancestors, rng);
  SimCellShares shares;
  shares.missing = options.missing;
  shares.polymorphic = options.polymorphic;
  shares.uncertain = options.uncertain;
  const std::vector<SimCharacter> chars =
      SimulateCharacters(tree, options.chars, options.ordered, shares, rng);
  WriteSimNexus(out, options, tree, chars);
}
