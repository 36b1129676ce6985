#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "DataTestUtil.h"
#include "data/DATA.h"

using datatest::Captured;
using datatest::ReadRows;

namespace {

// A one-taxon, one-character store whose cell and mark are set directly;
// the character gets n states.
struct OneCell {
  DATA d{2, 1};
  OneCell(unsigned long long set, bool mark, int n) {
    d.MakeNStates();
    d.SetNStates(1, n);
    d.SetMatrix(1, 1, set);
    if (mark) d.SetPolymorph(1, 1, true);
  }
};

}  // namespace

TEST(StateQueries, HasStateLooksAtTheWholeSet) {
  OneCell c((1ULL << 0) | (1ULL << 63), false, 3);
  EXPECT_TRUE(c.d.HasState(1, 1, 0));
  EXPECT_TRUE(c.d.HasState(1, 1, 63));
  EXPECT_FALSE(c.d.HasState(1, 1, 1));
  EXPECT_FALSE(c.d.HasState(1, 1, -1));
  EXPECT_FALSE(c.d.HasState(1, 1, 64));
  EXPECT_FALSE(c.d.IsMissing(1, 1));
}

TEST(StateQueries, CellQueriesLookAtTheCharactersStates) {
  struct Case {
    unsigned long long set;
    bool mark;
    int num, min, max;
    bool uncertain, missing;
  };
  // The character has 3 states: states 3 and above are not counted.
  const Case cases[] = {
      {0x5, false, 2, 0, 2, true, false},    // {0,2}
      {0x0, false, 0, 0, 0, false, true},    // empty
      {0x6, true, 2, 1, 2, false, false},    // polymorphic {1,2}
      {0x6, false, 2, 1, 2, true, false},    // uncertain {1,2}
      {0x2, false, 1, 1, 1, false, false},   // {1}
      {0x12, false, 1, 1, 1, false, false},  // {1,4}: only 1 counts
      {0x18, false, 0, 0, 0, false, false},  // {3,4}: none counts
  };
  for (const Case& k : cases) {
    OneCell c(k.set, k.mark, 3);
    SCOPED_TRACE(k.set);
    EXPECT_EQ(c.d.getNumStates(1, 1), k.num);
    EXPECT_EQ(c.d.MinState(1, 1), k.min);
    EXPECT_EQ(c.d.MaxState(1, 1), k.max);
    EXPECT_EQ(c.d.isUncertain(1, 1), k.uncertain);
    EXPECT_EQ(c.d.IsMissing(1, 1), k.missing);
  }
}

TEST(StateQueries, BitScansAgreeWithStateByStateLoops) {
  std::srand(12345);
  DATA d(2, 1);
  d.MakeNStates();
  for (int trial = 0; trial < 3000; trial++) {
    unsigned long long a = ((unsigned long long)std::rand() << 33) ^
                           ((unsigned long long)std::rand() << 11) ^
                           (unsigned long long)std::rand();
    unsigned long long b =
        ((unsigned long long)std::rand() << 31) ^ (unsigned long long)std::rand();
    if (trial % 4 == 0) a &= 0xFF;
    if (trial % 7 == 0) b = 0;
    int n = trial % 67;  // includes 0 and values above 64
    d.SetNStates(1, n);
    d.SetMatrix(1, 1, a);
    d.SetMatrix(2, 1, b);
    int count = 0, lo = -1, hi = -1, shared = -1;
    for (int s = 0; s < n; s++) {
      if (!d.HasState(1, 1, s)) continue;
      count++;
      if (lo < 0) lo = s;
      hi = s;
      if (shared < 0 && d.HasState(2, 1, s)) shared = s;
    }
    SCOPED_TRACE(testing::Message() << a << " " << b << " n=" << n);
    EXPECT_EQ(d.getNumStates(1, 1), count);
    EXPECT_EQ(d.MinState(1, 1), lo < 0 ? 0 : lo);
    EXPECT_EQ(d.MaxState(1, 1), hi < 0 ? 0 : hi);
    EXPECT_EQ(d.MinSharedState(1, 2, 1), shared < 0 ? 0 : shared);
    EXPECT_EQ(d.isUncertain(1, 1), a != 0 && count >= 2);
    EXPECT_EQ(d.ShareAnyState(1, 2, 1), (a & b) != 0);
  }
}

TEST(StateQueries, SharedStates) {
  DATA d(2, 1);
  d.MakeNStates();
  d.SetNStates(1, 5);
  d.SetMatrix(1, 1, 0xA);   // {1,3}
  d.SetMatrix(2, 1, 0x18);  // {3,4}
  EXPECT_EQ(d.MinSharedState(1, 2, 1), 3);
  EXPECT_TRUE(d.ShareAnyState(1, 2, 1));
  d.SetMatrix(1, 1, 0x2);  // {1}
  d.SetMatrix(2, 1, 0x4);  // {2}
  EXPECT_EQ(d.MinSharedState(1, 2, 1), 0);
  EXPECT_FALSE(d.ShareAnyState(1, 2, 1));
  // ShareAnyState is not bounded by the number of states.
  d.SetMatrix(1, 1, 1ULL << 40);
  d.SetMatrix(2, 1, 1ULL << 40);
  EXPECT_TRUE(d.ShareAnyState(1, 2, 1));
  EXPECT_EQ(d.MinSharedState(1, 2, 1), 0);
}

TEST(StateQueries, NumbersOfStatesFromTheTaxonRows) {
  DATA d;
  // chr 1 all missing, chr 2 up to B, chr 3 only state 0, chr 4 up to 2.
  auto r = ReadRows(d, 3, 4, "a ?B0{12}\nb -10(01)\nc ?A01\n");
  ASSERT_FALSE(r.aborted) << r.out;
  EXPECT_EQ(*d.GetNStates(1), 1);
  EXPECT_EQ(*d.GetNStates(2), 12);
  EXPECT_EQ(*d.GetNStates(3), 1);
  EXPECT_EQ(*d.GetNStates(4), 3);
  EXPECT_EQ(*d.GetMaxObsState(), 12);
  // Working rows and states above 33 are not looked at; a stratigraphic
  // character does not raise the largest count.
  d.SetMatrix(4, 3, 0x10);
  d.SetMatrix(1, 3, d.PassMatrix()[1][3] | (1ULL << 40));
  d.SetChrType(2, 4);
  d.MakeNStates();
  EXPECT_EQ(*d.GetNStates(3), 1);
  EXPECT_EQ(*d.GetNStates(2), 12);
  EXPECT_EQ(*d.GetMaxObsState(), 3);
}

TEST(StateQueries, NumbersOfStatesNeedCountsAndMatrix) {
  datatest::ExpectNeedsCountsAndMatrix("Can't get number of states array",
                                       [](DATA& d) { d.MakeNStates(); });
  DATA none;
  none.SetNChrs(2);
  none.SetNTaxa(2);
  // Pattern counts without a matrix are refused instead of read from nothing.
  EXPECT_EQ(Captured([&] { none.MakePattern(); }),
            "\n\n***\tCan't get pattern counts without matrix\n");
}

TEST(StateQueries, PatternCountsGroupEqualCharacters) {
  struct Case {
    std::string rows;  // two taxa, one line each
    int nchrs;
    std::vector<int> pattern;
  };
  const Case cases[] = {
      {"a 01\nb 01\n", 2, {1, 1}},
      {"a 00\nb 11\n", 2, {2, 0}},
      {"a 000\nb 111\n", 3, {3, 0, 0}},
      {"a 010\nb 101\n", 3, {2, 1, 0}},  // last repeats the first
      {"a 0101\nb 1010\n", 4, {2, 2, 0, 0}},
      {"a 0102\nb 1010\n", 4, {2, 1, 0, 1}},  // last repeats none
      {"a (01)0\nb 11\n", 2, {1, 1}},
  };
  for (const Case& c : cases) {
    DATA d;
    auto r = ReadRows(d, 2, c.nchrs, c.rows);
    ASSERT_FALSE(r.aborted) << r.out;
    d.MakePattern();
    for (int i = 1; i <= c.nchrs; i++) EXPECT_EQ(*d.GetPattern(i), c.pattern[i - 1]) << c.rows << i;
  }
  // A different weight or type keeps equal cells apart; inclusion does not.
  DATA d;
  ReadRows(d, 2, 4, "a 0000\nb 1111\n");
  d.SetChrWeight(2, 2.0f);
  d.SetChrType(3, 1);
  d.ExcludeChr(4);
  d.MakePattern();
  EXPECT_EQ(*d.GetPattern(1), 2);
  EXPECT_EQ(*d.GetPattern(2), 1);
  EXPECT_EQ(*d.GetPattern(3), 1);
  EXPECT_EQ(*d.GetPattern(4), 0);
}

// Pattern counts as comparing every later character with each first one.
std::vector<int> PatternsOfEveryPair(const DATA& d) {
  const int n = *d.GetNChrs();
  std::vector<int> pattern(n + 1, -1);
  for (int i = 1; i <= n; i++) {
    if (pattern[i] != -1) continue;
    pattern[i] = 1;
    for (int j = i + 1; j <= n; j++) {
      if (pattern[j] != -1 || *d.GetChrType(j) != *d.GetChrType(i) ||
          *d.GetChrWeight(j) != *d.GetChrWeight(i)) {
        continue;
      }
      bool same = true;
      for (int t = 1; t <= *d.GetNTaxa() && same; t++) {
        same = d.PassMatrix()[t][j] == d.PassMatrix()[t][i];
      }
      if (same) {
        pattern[j] = 0;
        pattern[i]++;
      }
    }
  }
  return pattern;
}

TEST(StateQueries, PatternCountsAreThoseOfComparingEveryPair) {
  // Few taxa, states, types and weights, so that many characters repeat;
  // weights include both zeros and one that is not a number.
  const float weights[] = {1.0f, 2.0f, 0.0f, -0.0f, std::nanf("")};
  std::mt19937 random(20261224);
  for (int trial = 0; trial < 300; trial++) {
    const int ntaxa = 1 + static_cast<int>(random() % 4);
    const int nchrs = 1 + static_cast<int>(random() % 80);
    DATA d(ntaxa, nchrs);
    d.AllocateChrType();
    d.AllocateChrWeights();
    for (int i = 1; i <= nchrs; i++) {
      for (int t = 1; t <= ntaxa; t++) d.SetMatrix(t, i, random() % 4);
      d.SetChrType(i, static_cast<int>(random() % 2));
      d.SetChrWeight(i, weights[random() % (trial % 2 == 0 ? 2 : 5)]);
    }
    d.MakePattern();
    const std::vector<int> expected = PatternsOfEveryPair(d);
    for (int i = 1; i <= nchrs; i++) {
      ASSERT_EQ(*d.GetPattern(i), expected[i]) << "trial " << trial << " chr " << i;
    }
  }
}

TEST(StateQueries, InformativeFlagsMarkVaryingCharacters) {
  DATA d;
  // chr 1 constant, chr 2 varies, chr 3 all missing, chr 4 constant where
  // known, chr 5 first known taxon differs from a later one.
  auto r = ReadRows(d, 3, 5, "a 00?0?\nb 01?-1\nc 00??{01}\n");
  ASSERT_FALSE(r.aborted) << r.out;
  d.MakeInfChrs();
  EXPECT_FALSE(d.GetInfChr(1));
  EXPECT_TRUE(d.GetInfChr(2));
  EXPECT_FALSE(d.GetInfChr(3));
  EXPECT_FALSE(d.GetInfChr(4));
  EXPECT_TRUE(d.GetInfChr(5));
}
