// The search's fast paths against the full procedure: random dated data
// sets searched with every fast path off (MORVAKINE_PLAIN=1), on, on with
// each skipped value checked (MORVAKINE_VERIFY=1, which aborts on a
// difference) and with each one off alone must print the same, keep the
// same trees and write the same temporary tree file.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "SwapTestUtil.h"
#include "tests/support/EnvSwitch.h"
#include "tree/TreeStore.h"

using swaptest::Describe;
using swaptest::MakeData;
using swaptest::TempWorkDir;

namespace {

struct FastPathCase {
  const char* name;
  int taxa;
  int chars;
  unsigned seed;
  double ordered;  // fraction of ordered characters
  double missing;  // fraction of missing cells
  int undated;     // taxa without a date (the last ones)
  std::vector<int> outgroup;
  int ancreps;
  bool strat_ceiling;  // DEBT=strat
  bool exhaustive;     // ANCTYPE=exhaustive
  int channel;
  int max_trees;
  bool screened;  // the data allow the rooting screen
  // Fraction of unordered cells made uncertain ({s, s+1}), and of ordered
  // ones ({s, s+1, s+2} where the states allow).
  double uncertain = 0.0;
};

// A random matrix of the case: unordered characters of 2 to 4 states,
// ordered ones of 3 to 5 (single states, so ranges), ranges of 0 to 3
// intervals within 0..6.
std::unique_ptr<DATA> RandomData(const FastPathCase& c) {
  std::mt19937 gen(c.seed);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::vector<int> types(c.chars);
  std::vector<int> states(c.chars);
  for (int k = 0; k < c.chars; ++k) {
    types[k] = u(gen) < c.ordered ? 1 : 0;
    states[k] = (types[k] == 1 ? 3 : 2) + static_cast<int>(gen() % 3);
  }
  std::vector<std::string> rows(c.taxa, std::string(c.chars, '0'));
  std::vector<std::pair<int, int>> ranges(c.taxa);
  for (int t = 0; t < c.taxa; ++t) {
    for (int k = 0; k < c.chars; ++k)
      rows[t][k] = u(gen) < c.missing ? '?' : static_cast<char>('0' + gen() % states[k]);
    const int first = static_cast<int>(gen() % 7);
    const int last = first + static_cast<int>(gen() % 4);
    ranges[t] = t >= c.taxa - c.undated ? std::make_pair(-1, -1) : std::make_pair(first, last);
  }
  auto data = MakeData(rows, types, ranges);
  if (c.uncertain > 0.0) {
    for (int t = 0; t < c.taxa; ++t)
      for (int k = 0; k < c.chars; ++k) {
        unsigned long long* cell = data->GetMatrix(t + 1, k + 1);
        const int width = types[k] == 1 ? 3 : 2;
        if (*cell == 0ULL || u(gen) >= c.uncertain) continue;
        for (int s = 1; s < width && (*cell << s) < (1ULL << states[k]); ++s) *cell |= *cell << s;
      }
    data->MakeNStates();
  }
  return data;
}

struct RunResult {
  std::string out;
  std::string trees;
  std::string temp_file;
  long long screened_out;
  long long walk_cuts;
};

// One whole search of the case with the environment switch given (null:
// both switches unset).
RunResult SearchWith(const FastPathCase& c, DATA* data, const char* env, const char* value = "1") {
  const testsupport::EnvSwitch plain("MORVAKINE_PLAIN", false);
  const testsupport::EnvSwitch verify("MORVAKINE_VERIFY", false);
  std::unique_ptr<testsupport::EnvSwitch> chosen;
  if (env != nullptr) chosen = std::make_unique<testsupport::EnvSwitch>(env, value);
  int* n = data->GetNTaxa();
  HeuristicSearchClass s(n);
  s.SetSearchReps(3);
  s.SetSeed(c.seed);
  s.SetAncSearchReps(c.ancreps);
  s.SetMaxSavingsMethod(!c.strat_ceiling);
  s.SetAncSearchType(!c.exhaustive);
  if (c.max_trees > 0) s.SetMaxTrees(c.max_trees);
  s.SetChannel(c.channel);
  for (int t : c.outgroup) s.SetOutgroup(t, true);
  s.outgroup_set = !c.outgroup.empty();
  const swaptest::SearchOutcome got = swaptest::RunSearch(s, data);
  RunResult r;
  r.out = got.out;
  r.trees = got.trees;
  r.temp_file = got.temp;
  r.screened_out = s.GetRootingsScreenedOut();
  r.walk_cuts = s.GetWalkCuts();
  return r;
}

const FastPathCase kCases[] = {
    {"plain", 9, 12, 1, 0.2, 0.05, 0, {}, 1, false, false, 0, 0, true},
    {"ordered", 10, 14, 2, 0.6, 0.0, 0, {}, 1, false, false, 0, 0, true},
    {"missing", 9, 12, 3, 0.2, 0.3, 0, {}, 1, false, false, 0, 0, true},
    {"undated", 9, 12, 4, 0.2, 0.05, 2, {}, 1, false, false, 0, 0, true},
    {"ancreps2", 9, 12, 5, 0.2, 0.05, 0, {}, 2, false, false, 0, 0, true},
    {"strat ceiling", 10, 12, 6, 0.2, 0.05, 0, {}, 1, true, false, 0, 0, true},
    {"two outgroup taxa", 10, 12, 7, 0.2, 0.05, 1, {1, 2}, 2, false, false, 0, 0, true},
    {"three outgroup taxa", 10, 12, 8, 0.3, 0.05, 0, {2, 5, 7}, 1, true, false, 0, 0, true},
    {"one outgroup taxon", 9, 12, 9, 0.2, 0.05, 0, {3}, 1, false, false, 0, 0, false},
    {"exhaustive", 7, 10, 10, 0.2, 0.05, 0, {}, 1, false, true, 0, 0, true},
    {"small channel", 9, 10, 11, 0.2, 0.05, 0, {}, 2, false, false, 2, 4, true},
    {"identical rows", 8, 3, 12, 0.0, 0.0, 0, {}, 2, false, false, 0, 3, true},
    {"uncertain cells", 10, 12, 13, 0.3, 0.05, 0, {}, 2, false, false, 0, 0, true, 0.4},
    {"uncertain exhaustive", 8, 10, 14, 0.3, 0.05, 1, {}, 1, false, true, 3, 6, true, 0.4},
    {"exhaustive outgroup", 9, 10, 15, 0.2, 0.05, 0, {4}, 1, false, true, 0, 0, false},
    // No character scored but the strata: many assignments tie at the bound.
    {"strata alone", 9, 1, 16, 0.0, 1.0, 0, {}, 1, false, false, 0, 0, true},
    {"strata alone exhaustive", 8, 1, 17, 0.0, 1.0, 0, {}, 1, false, true, 0, 0, true},
};

}  // namespace

TEST(FastPaths, SameSearchWithAndWithoutThem) {
  TempWorkDir dir;
  long long cuts = 0;
  for (const FastPathCase& c : kCases) {
    SCOPED_TRACE(c.name);
    auto data = RandomData(c);
    const RunResult plain = SearchWith(c, data.get(), "MORVAKINE_PLAIN");
    const RunResult fast = SearchWith(c, data.get(), nullptr);
    const RunResult verified = SearchWith(c, data.get(), "MORVAKINE_VERIFY");
    EXPECT_EQ(plain.screened_out, 0);
    EXPECT_EQ(plain.walk_cuts, 0);
    cuts += fast.walk_cuts;
    std::printf("%s: %lld cuts\n", c.name, fast.walk_cuts);
    EXPECT_EQ(fast.out, plain.out);
    EXPECT_EQ(fast.trees, plain.trees);
    EXPECT_EQ(fast.temp_file, plain.temp_file);
    EXPECT_EQ(verified.out, plain.out);
    EXPECT_EQ(verified.trees, plain.trees);
    // Each fast path off on its own, the others on.
    for (const char* off : {"edges", "known", "gains", "decide", "leaves", "bound", "marks",
                            "strat", "packed", "tipgain"}) {
      SCOPED_TRACE(off);
      const RunResult partial = SearchWith(c, data.get(), "MORVAKINE_PLAIN", off);
      EXPECT_EQ(partial.out, plain.out);
      EXPECT_EQ(partial.trees, plain.trees);
    }
    if (c.screened)
      EXPECT_GT(fast.screened_out, 0);
    else
      EXPECT_EQ(fast.screened_out, 0);
  }
  // The walks' bound did cut.
  EXPECT_GT(cuts, 0);
}
