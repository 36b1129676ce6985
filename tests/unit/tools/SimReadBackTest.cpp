/*
 * Each row of the case table is simulated from one fixed seed, written as NEXUS text, saved to a
 * temporary file and read back. The text also stays in memory, where it is searched for the place
 * at which each block opens, so that the file stream can be set there. The four readers then fill
 * one DATA and a tree list in turn, with their console output captured. The checks after that
 * compare those two with the simulated tree and characters that are still at hand.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "data/DATA.h"
#include "nexus/BlockReaders.h"
#include "tests/support/CoutCapture.h"
#include "tests/support/ScratchFiles.h"
#include "tests/support/TreeText.h"
#include "tools/simulate/SimCharacters.h"
#include "tools/simulate/SimNexusWriter.h"
#include "tools/simulate/SimRandom.h"
#include "tools/simulate/SimTree.h"
#include "tree/TreeStore.h"

// Generated files go through MorvaKine's own block readers, and what the
// readers stored must be what was simulated: counts, labels, types, cells,
// ranges and the true tree.

namespace {

using testsupport::CoutCapture;

// The bit mask a stored cell is expected to hold, one bit for each state. States 0 and 2 give 1 |
// 4 = 5; when low and high are equal the two terms coincide, so state 2 alone gives 4. A missing
// cell is 0.
unsigned long long CellBits(const SimCell& c) {
  if (c.kind == SimCell::kMissing) return 0;
  return (1ULL << c.low) | (1ULL << c.high);
}

struct ReadCase {
  const char* name;
  int ntaxa, nchars, intervals;
  double ordered, missing, polymorphic, uncertain, ancestors;
  bool strat;
};

const ReadCase kReadCases[] = {
    {"small", 10, 12, 10, 0.2, 0.05, 0, 0, 0.1, true},
    {"groups", 40, 60, 34, 0.3, 0.1, 0.05, 0.1, 0.25, true},
    {"undated", 25, 30, 10, 0.5, 0, 0.02, 0.02, 0.2, false},
    {"all_ordered", 30, 20, 5, 1.0, 0, 0, 0, 0, true},
    {"large", 300, 400, 34, 0.2, 0.1, 0.01, 0.01, 0.15, true},
};

class SimReadBack : public testing::TestWithParam<ReadCase> {};

TEST_P(SimReadBack, ReadersTakeInExactlyWhatWasSimulated) {
  const ReadCase c = GetParam();
  SimOptions options;
  options.taxa = c.ntaxa;
  options.chars = c.nchars;
  options.intervals = c.intervals;
  options.strat = c.strat;
  options.true_tree = true;
  // The tree and then the characters draw from this one generator, so swapping the two calls would
  // change the data of every case.
  SimRandom rng(42);
  const SimTree tree = SimulateTree(c.ntaxa, c.intervals, c.ancestors, rng);
  const std::vector<SimCharacter> chars = SimulateCharacters(
      tree, c.nchars, c.ordered, SimCellShares{c.missing, c.polymorphic, c.uncertain}, rng);
  std::ostringstream text;
  WriteSimNexus(text, options, tree, chars);
  const std::string content = text.str();
  const testsupport::TempFile file(std::string("sim_readback_") + c.name, content);
  std::string path = file.path();

  std::ifstream in(path);
  DATA data;
  NODE** trees = nullptr;
  int ntrees = 0;
  std::string echo;
  {
    CoutCapture capture;
    // Sets the file stream just behind the opening words of a block. The offset comes from the
    // text in memory, so the file must hold the same bytes. The flags are cleared first because a
    // reader may have left the stream at its end or failed, and a seek on a failed stream does
    // nothing.
    auto block = [&](const std::string& opening) {
      const std::size_t at = content.find(opening);
      if (at == std::string::npos) return false;
      in.clear();
      in.seekg(static_cast<std::streamoff>(at + opening.size()));
      return true;
    };
    ASSERT_TRUE(block("BEGIN TAXA;"));
    GetTAXABlock(in, &data);
    ASSERT_TRUE(block("BEGIN CHARACTERS;"));
    ASSERT_TRUE(GetCHARACTERSBlock(in, &data, &path[0]));
    ASSERT_TRUE(block("BEGIN ASSUMPTIONS;"));
    GetAssumptionsBlock(in, &data);
    ASSERT_TRUE(block("BEGIN TREES;"));
    GetTREESBlock(in, trees, &data, &ntrees);
    echo = capture.Text();
  }
  EXPECT_EQ(echo.find("***"), std::string::npos) << echo;

  // The stratigraphic character follows the simulated ones: 12 characters become 13, and number 13
  // is the stratigraphic one.
  const int nchar = c.nchars + (c.strat ? 1 : 0);
  ASSERT_EQ(*data.GetNTaxa(), c.ntaxa);
  ASSERT_EQ(*data.GetNChrs(), nchar);
  for (int t = 1; t <= c.ntaxa; ++t) {
    EXPECT_EQ(std::string(data.taxon_labels[t]), TaxonLabel(t));
    for (int i = 1; i <= c.nchars; ++i) {
      // DATA counts characters from 1 and the vector from 0, while cells are indexed by taxon
      // number.
      const SimCell& cell = chars[i - 1].cells[t];
      ASSERT_EQ(*data.GetMatrix(t, i), CellBits(cell)) << "taxon " << t << " character " << i;
      // The mask alone can't tell a polymorphic cell from another cell with two states, so the
      // flag is compared as well.
      EXPECT_EQ(data.GetPolymorph(t, i), cell.kind == SimCell::kPolymorphic);
    }
  }
  for (int i = 1; i <= c.nchars; ++i) {
    EXPECT_EQ(*data.GetChrType(i), chars[i - 1].ordered ? 1 : 0) << "character " << i;
  }
  if (c.strat) {
    EXPECT_EQ(data.GetStratChr(), nchar);
    EXPECT_EQ(*data.GetChrType(nchar), 4);
    for (int t = 1; t <= c.ntaxa; ++t) {
      EXPECT_EQ(*data.GetFInt(t), tree.nodes[t].fa) << "taxon " << t;
      EXPECT_EQ(*data.GetLInt(t), tree.nodes[t].la) << "taxon " << t;
    }
  }
  ASSERT_EQ(ntrees, 1);
  int ntaxa = c.ntaxa;
  EXPECT_EQ(testsupport::WriterText(trees[1], ntaxa), tree.Description());
  for (int t = 1; t <= c.ntaxa; ++t) EXPECT_EQ(trees[1][t].fixed, tree.nodes[t].fixed);
  FreeTreeList(trees, &ntrees);
}

INSTANTIATE_TEST_SUITE_P(Files, SimReadBack, testing::ValuesIn(kReadCases),
                         [](const testing::TestParamInfo<ReadCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
