/*
 * Checks the characters that SimulateCharacters draws on simulated trees: how many are ordered,
 * which states their cells hold and how often each form of cell turns up. Each test draws first
 * the tree and then the characters from one seeded generator, so its data repeat from run to run
 * but depend on that order of draws. Cells are indexed by taxon from 1, so the loops pass over
 * slot 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tools/simulate/SimCharacters.h"
#include "tools/simulate/SimRandom.h"
#include "tools/simulate/SimTree.h"

namespace {

// Gives -1 when every cell is missing, which fails a check for state 2 just as a character showing
// only 0 and 1 does.
int HighestShown(const SimCharacter& c) {
  int high = -1;
  for (std::size_t t = 1; t < c.cells.size(); ++t) {
    if (c.cells[t].kind != SimCell::kMissing && c.cells[t].high > high) high = c.cells[t].high;
  }
  return high;
}

TEST(SimCharacters, OrderedShareIsExactAndOrderedCharactersStayOrdered) {
  struct Case {
    int ntaxa, nchars;
    double ordered;
  };
  const Case cases[] = {{30, 100, 0.25}, {30, 7, 0.5}, {100, 50, 1.0}, {12, 40, 0.0}};
  for (const Case& c : cases) {
    SimRandom rng(11);
    const SimTree tree = SimulateTree(c.ntaxa, 10, 0.1, rng);
    const std::vector<SimCharacter> chars =
        SimulateCharacters(tree, c.nchars, c.ordered, SimCellShares{0.05, 0, 0}, rng);
    ASSERT_EQ(chars.size(), static_cast<std::size_t>(c.nchars));
    int ordered = 0;
    for (const SimCharacter& ch : chars) {
      ASSERT_EQ(ch.cells.size(), static_cast<std::size_t>(c.ntaxa + 1));
      EXPECT_GE(ch.nstates, ch.ordered ? 3 : 2);
      EXPECT_LE(ch.nstates, 6);
      for (std::size_t t = 1; t < ch.cells.size(); ++t) {
        EXPECT_GE(ch.cells[t].low, 0);
        // Missing cells are not exempt, so they too must carry bounds within the character's
        // states.
        EXPECT_LT(ch.cells[t].high, ch.nstates);
      }
      if (!ch.ordered) continue;
      ++ordered;
      // MorvaKine reads a character with no state above 1 as unordered.
      EXPECT_GE(HighestShown(ch), 2);
    }
    // lround takes halves away from zero: 0.5 of 7 characters is 3.5 and asks for 4.
    EXPECT_EQ(ordered, std::lround(c.ordered * c.nchars)) << c.ntaxa << " x " << c.nchars;
  }
}

TEST(SimCharacters, CellFormsComeInTheirSharesAndGroupsHoldTwoStates) {
  SimRandom rng(5);
  const SimTree tree = SimulateTree(200, 20, 0.2, rng);
  const SimCellShares shares{0.1, 0.05, 0.15};
  const std::vector<SimCharacter> chars = SimulateCharacters(tree, 200, 0.3, shares, rng);
  int counts[4] = {0, 0, 0, 0};
  int cells = 0;
  for (const SimCharacter& ch : chars) {
    for (std::size_t t = 1; t < ch.cells.size(); ++t) {
      const SimCell& cell = ch.cells[t];
      // The kind is used as an index, so its values have to stay within 0..3.
      ++counts[cell.kind];
      ++cells;
      if (cell.kind == SimCell::kPolymorphic || cell.kind == SimCell::kUncertain) {
        EXPECT_LT(cell.low, cell.high);
        if (ch.ordered) {
          // In an ordered character a group joins neighbours only: 1 with 2, but not 1 with 3.
          EXPECT_EQ(cell.high, cell.low + 1);
        }
      } else if (cell.kind == SimCell::kState) {
        EXPECT_EQ(cell.low, cell.high);
      }
    }
  }
  // There are 200 x 200 = 40000 cells, so a share of 0.1 lets between 3600 and 4400 of them be
  // missing.
  EXPECT_NEAR(counts[SimCell::kMissing] / double(cells), shares.missing, 0.01);
  EXPECT_NEAR(counts[SimCell::kPolymorphic] / double(cells), shares.polymorphic, 0.01);
  EXPECT_NEAR(counts[SimCell::kUncertain] / double(cells), shares.uncertain, 0.01);
}

TEST(SimCharacters, OnlySingleStatesWithoutShares) {
  SimRandom rng(9);
  const SimTree tree = SimulateTree(50, 10, 0.2, rng);
  for (const SimCharacter& ch : SimulateCharacters(tree, 60, 0.2, SimCellShares{}, rng)) {
    for (std::size_t t = 1; t < ch.cells.size(); ++t) EXPECT_EQ(ch.cells[t].kind, SimCell::kState);
  }
}

}  // namespace
