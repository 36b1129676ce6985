#include <gtest/gtest.h>

#include <string>

#include "DataTestUtil.h"
#include "data/DATA.h"
#include "tree/NODE.h"

using datatest::Captured;
using datatest::ReadResult;
using datatest::ReadRows;

namespace {

// Four taxa, character 2 stratigraphic: a single interval, an uncertain
// and a polymorphic range, and a missing cell. Character 1 holds a
// polymorphic taxon only when morph_poly is set.
void MakeStratData(DATA& d, bool morph_poly) {
  std::string first = morph_poly ? "(01)" : "0";
  // Character 3 of taxon d is C, state 12, higher than any interval of character 2. A maximum
  // taken over the wrong column would show up as 12 instead of 7.
  ReadResult r = ReadRows(d, 4, 3, "a " + first + "71\nb 1{35}0\nc 0(35)1\nd 1?C\n");
  ASSERT_FALSE(r.aborted) << r.out;
  d.SetChrType(2, 4);
}

}  // namespace

TEST(StratRanges, RangesFromTheStratigraphicCharacter) {
  for (bool morph_poly : {false, true}) {
    DATA d;
    MakeStratData(d, morph_poly);
    // The type is set after reading, so (35) in character 2 was marked polymorphic even when
    // morph_poly is false. MakeStrat must clear that mark and recompute the flag.
    ASSERT_TRUE(d.has_polymorph);
    d.MakeStrat();
    EXPECT_TRUE(d.has_strat);
    EXPECT_EQ(d.GetStratChr(), 2);
    // Entry 0 belongs to no taxon. Both {35} and (35) span 3 to 5, and the missing cell of taxon d
    // stays at -1.
    const int fa[] = {-1, 7, 3, 3, -1};
    const int la[] = {-1, 7, 5, 5, -1};
    for (int j = 0; j <= 4; j++) {
      EXPECT_EQ(*d.GetFInt(j), fa[j]) << j;
      EXPECT_EQ(*d.GetLInt(j), la[j]) << j;
    }
    for (int j = 5; j < 8; j++) {
      EXPECT_EQ(*d.GetFInt(j), -1);
      EXPECT_EQ(*d.GetLInt(j), -1);
    }
    EXPECT_EQ(d.GetMaxInt(), 7);
    for (int r = 0; r < 8; r++) EXPECT_FALSE(d.GetPolymorph(r, 2)) << r;
    EXPECT_EQ(d.has_polymorph, morph_poly);
  }
}

TEST(StratRanges, HighestIntervalAndNodeEntries) {
  DATA d;
  ReadRows(d, 3, 1, "a 2\nb {4C}\nc 9\n");
  d.SetChrType(1, 4);
  d.MakeStrat();
  // C is state 12, so {4C} sets the maximum and the character gets 12 + 1 = 13 states.
  EXPECT_EQ(d.GetMaxInt(), 12);
  EXPECT_EQ(*d.GetNStates(1), 13);
  // Writing through a node and reading by its row see the same entry.
  NODE node;
  node.index = 4;
  d.SetFInt(&node, 6);
  d.SetLInt(&node, 8);
  EXPECT_EQ(*d.GetFInt(4), 6);
  EXPECT_EQ(*d.GetLInt(4), 8);
  // Comparing the pointers shows one shared entry, not two equal copies.
  EXPECT_EQ(d.GetFInt(&node), d.GetFInt(4));
  d.SetFInt(4, 2);
  EXPECT_EQ(*d.GetFInt(&node), 2);
}

TEST(StratRanges, ChoiceOfTheCharacter) {
  // No stratigraphic type and no designation: nothing is made.
  {
    DATA d;
    ReadRows(d, 2, 2, "a 01\nb 10\n");
    EXPECT_EQ(Captured([&] { d.MakeStrat(); }), "");
    EXPECT_FALSE(d.has_strat);
    EXPECT_EQ(Captured([&] { d.PrintStrat(); }),
              "\n\nNo Stratigraphic Character Present (PrintStrat)\n");
  }
  // A designation by the reader is kept unless character 1 is stratigraphic.
  for (bool first_strat : {false, true}) {
    DATA d;
    ReadRows(d, 2, 5, "a 0123(45)\nb 12344\n");
    d.SetChrType(5, 4);
    if (first_strat) d.SetChrType(1, 4);
    // The number and has_strat are set together, as a designation needs both.
    d.SetStratChr(5);
    d.has_strat = true;
    d.MakeStrat();
    EXPECT_EQ(d.GetStratChr(), first_strat ? 1 : 5);
    EXPECT_EQ(*d.GetFInt(1), first_strat ? 0 : 4);
    EXPECT_EQ(*d.GetLInt(1), first_strat ? 0 : 5);
  }
  // Without a designation the first stratigraphic character is taken.
  {
    DATA d;
    ReadRows(d, 2, 3, "a 012\nb 123\n");
    d.SetChrType(2, 4);
    d.SetChrType(3, 4);
    d.MakeStrat();
    EXPECT_EQ(d.GetStratChr(), 2);
  }
}

TEST(StratRanges, PreconditionsAndBadDesignation) {
  datatest::ExpectNeedsCountsAndMatrix("Can't get strat ranges array",
                                       [](DATA& d) { d.MakeStrat(); });
  // The first and last appearance characters are made under the same checks.
  datatest::ExpectNeedsCountsAndMatrix("Can't get strat ranges array",
                                       [](DATA& d) { d.MakeStratSVP(); });
  // A designated character outside the matrix gives no ranges.
  DATA e;
  ReadRows(e, 2, 2, "a 01\nb 10\n");
  e.SetStratChr(9);
  e.has_strat = true;
  std::string out = Captured([&] { e.MakeStrat(); });
  EXPECT_NE(out.find("***\tStratigraphic character 9 is not in the matrix"), std::string::npos);
  EXPECT_FALSE(e.has_strat);
}

TEST(StratRanges, PrintStratListsEveryRow) {
  DATA d;
  ReadRows(d, 2, 1, "a 3\nb {24}\n");
  d.SetChrType(1, 4);
  d.MakeStrat();
  // Row 3 is the internal node; having no label, it is printed by its number.
  d.SetFInt(3, 1);
  d.SetLInt(3, 4);
  EXPECT_EQ(Captured([&] { d.PrintStrat(); }), "Taxon\tFA\tLA\na\t\t3\t3\nb\t\t2\t4\n3\t\t1\t4\n");
}

TEST(StratRanges, SeparateFirstAndLastAppearanceCharacters) {
  DATA d;
  ReadRows(d, 3, 3, "a 012\nb 1{23}{45}\nc 0??\n");
  EXPECT_EQ(Captured([&] { d.MakeStratSVP(); }), "\n\n***\tNo FA or LA character found\n");
  EXPECT_FALSE(d.has_strat);
  d.SetChrType(2, 5);
  d.SetChrType(3, 6);
  EXPECT_EQ(Captured([&] { d.MakeStratSVP(); }), "");
  EXPECT_TRUE(d.has_strat);
  EXPECT_EQ(*d.GetFInt(1), 1);
  EXPECT_EQ(*d.GetLInt(1), 2);
  EXPECT_EQ(*d.GetFInt(2), 2);
  // The last appearance is the lowest state of its cell, so {45} gives 4, which is also the
  // maximum.
  EXPECT_EQ(*d.GetLInt(2), 4);
  EXPECT_EQ(*d.GetFInt(3), -1);
  EXPECT_EQ(*d.GetLInt(3), -1);
  EXPECT_EQ(d.GetMaxInt(), 4);
}
