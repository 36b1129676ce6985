#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/CharacterClasses.h"
#include "data/ChrType.h"
#include "data/DATA.h"

namespace {

// Characters 1..n of one row of cases; each case gives a character's code,
// mark, inclusion and number of states.
struct ChrCase {
  int code;
  bool marked;
  bool included;
  int nstates;
};

// How each choice takes one character: '-' left out, else the class letter
// (u/U plain/polymorphic unordered, o/O ordered, s stratigraphic, m other
// morphological, t other stratigraphic).
char Letter(ChrClass c) {
  switch (c) {
    case ChrClass::kPlainUnordered:
      return 'u';
    case ChrClass::kPolyUnordered:
      return 'U';
    case ChrClass::kPlainOrdered:
      return 'o';
    case ChrClass::kPolyOrdered:
      return 'O';
    case ChrClass::kStratigraphic:
      return 's';
    case ChrClass::kOtherMorphological:
      return 'm';
    case ChrClass::kOtherStratigraphic:
      return 't';
  }
  return '?';
}

std::string Taken(const CharacterClasses& t, ChrChoice choice) {
  std::string out(t.NChrs(), '-');
  int last = 0;
  for (const ClassedChr& e : t.Chosen(choice)) {
    EXPECT_GT(e.chr, last) << "ascending";
    last = e.chr;
    out[e.chr - 1] = Letter(e.cls);
  }
  return out;
}

}  // namespace

// Every code the store can hold, with and without marks, inclusion and
// states, against what each operation takes it as. The odd codes (2, 3,
// negative, above 4) keep the behaviour the scoring has always given them.
TEST(CharacterClasses, EachChoiceTakesItsCharacters) {
  const std::vector<ChrCase> cases = {
      {0, false, true, 2}, {0, true, true, 3},  {1, false, true, 4},  {1, true, true, 2},
      {4, false, true, 9}, {2, false, true, 2}, {3, true, true, 2},   {-1, false, true, 2},
      {5, false, true, 2}, {6, true, true, 2},  {0, false, false, 2}, {1, true, false, 2},
      {0, false, true, 1}, {1, false, true, 0}, {4, false, false, 9},
  };
  const int n = static_cast<int>(cases.size());
  std::vector<int> types(n + 1, 0), ns(n + 1, 0);
  bool inc[16] = {}, marks[16] = {};
  for (int c = 1; c <= n; ++c) {
    types[c] = cases[c - 1].code;
    ns[c] = cases[c - 1].nstates;
    inc[c] = cases[c - 1].included;
    marks[c] = cases[c - 1].marked;
  }
  CharacterClasses t;
  t.Build(n, types.data(), inc, ns.data(), marks);
  ASSERT_EQ(t.NChrs(), n);
  //                                             code: 0 0 1 1 4 2 3 - 5 6 0 1 0 1 4
  EXPECT_EQ(Taken(t, ChrChoice::kScored), /*      */ "uUoOsuUuuU-----");
  EXPECT_EQ(Taken(t, ChrChoice::kFinalSets), /*   */ "uUoo-mmm--uouo-");
  EXPECT_EQ(Taken(t, ChrChoice::kFitIndices), /*  */ "uuoo-mmm--uouo-");
  EXPECT_EQ(Taken(t, ChrChoice::kTipGain), /*     */ "uuoo-----------");
  const std::string scored_as = "uUoOsuUuuUuOuos";
  for (int c = 1; c <= n; ++c) EXPECT_EQ(Letter(t.ScoredAs(c)), scored_as[c - 1]) << c;
}

// The table of a DATA follows every change of types, inclusion, states and
// marks made after it was first asked for.
TEST(CharacterClasses, DataRebuildsTheTableAfterChanges) {
  DATA d(3, 4);
  for (int t = 1; t <= 3; ++t)
    for (int c = 1; c <= 4; ++c) d.SetMatrix(t, c, 1ULL << (t % 2));
  d.MakeNStates();
  EXPECT_EQ(Taken(d.Classes(), ChrChoice::kScored), "uuuu");
  d.SetChrType(2, kOrderedType);
  d.SetChrType(4, kStratType);
  EXPECT_EQ(Taken(d.Classes(), ChrChoice::kScored), "uous");
  d.ExcludeChr(1);
  EXPECT_EQ(Taken(d.Classes(), ChrChoice::kScored), "-ous");
  d.IncludeChr(1);
  d.SetMatrix(1, 2, 3ULL);
  d.SetPolymorph(1, 2, true);
  EXPECT_EQ(Taken(d.Classes(), ChrChoice::kScored), "uOus");
  // A working mark of an internal row is no mark of the taxa.
  d.SetPolymorph(5, 3, true);
  EXPECT_EQ(Taken(d.Classes(), ChrChoice::kScored), "uOus");
  d.SetPolymorph(1, 2, false);
  d.SetNStates(3, 1);
  EXPECT_EQ(Taken(d.Classes(), ChrChoice::kScored), "uo-s");
  d.AddChrsToMatrix(1);
  EXPECT_EQ(Taken(d.Classes(), ChrChoice::kFinalSets), "uuuuu");
  EXPECT_EQ(Taken(d.Classes(), ChrChoice::kScored), "uuuu-");
}
