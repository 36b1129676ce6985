// Searching until the best debt has been found by K replicates: the search
// stops at the first replicate after which K of those run have reached the
// best debt so far, and says how many did.

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "SwapTestUtil.h"
#include "tree/OwnedTreeList.h"

using swaptest::MakeData;
using swaptest::TempWorkDir;

namespace {

std::string SearchWithHits(DATA* data, int reps, int hits, unsigned int seed) {
  TempWorkDir dir;
  HeuristicSearchClass s(data->GetNTaxa());
  s.SetSeed(seed);
  s.SetSearchReps(reps);
  s.SetHitsWanted(hits);
  return swaptest::RunSearch(s, data).out;
}

// What each replicate of a whole search reached, read from its transcript:
// the best debt after it (the next replicate's line, or the last line
// printed for the last one) and whether it reached that debt (no
// "Unoptimal Island" line).
struct Replicate {
  float best_after;
  bool reached;
};

std::vector<Replicate> Replicates(const std::string& out, float final_best) {
  std::vector<Replicate> reps;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("AddSeqRep ", 0) == 0) {
      const float best = std::stof(line.substr(line.rfind("trees\t") + 6));
      if (!reps.empty()) reps.back().best_after = best;
      reps.push_back({0.0f, true});
    } else if (line.find("*** Unoptimal Island found") != std::string::npos) {
      reps.back().reached = false;
    }
  }
  if (!reps.empty()) reps.back().best_after = final_best;
  return reps;
}

// A search with K hits runs the whole search's replicates up to the first r
// after which K of replicates 1..r reached the best debt after r (an
// unoptimal one reached a debt above it; a lower best started the count
// again), prints the same up to there, and its last line gives the count.
TEST(SearchHits, StopsAtTheKthReplicateAtTheBestDebt) {
  std::mt19937 rng(5);
  std::vector<std::string> rows(18, std::string(12, '0'));
  for (std::string& row : rows)
    for (char& c : row) c = static_cast<char>('0' + rng() % 4);
  auto data = MakeData(rows);
  const int reps = 14;
  const std::string whole = SearchWithHits(data.get(), reps, 0, 3);
  // The run never stops early without the option, and says nothing of hits.
  EXPECT_EQ(whole.find("HITS"), std::string::npos);
  TempWorkDir dir;
  HeuristicSearchClass plain(data->GetNTaxa());
  plain.SetSeed(3);
  plain.SetSearchReps(reps);
  swaptest::RunSearch(plain, data.get());
  const std::vector<Replicate> seen = Replicates(whole, plain.LastBestDebt());
  ASSERT_EQ(static_cast<int>(seen.size()), reps);

  bool some_missed = false;
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(k);
    int stop = reps, found = 0;
    for (int r = 0; r < reps; ++r) {
      found = 0;
      for (int j = 0; j <= r; ++j)
        found += seen[j].reached && seen[j].best_after == seen[r].best_after;
      if (found >= k) {
        stop = r + 1;
        break;
      }
    }
    some_missed = some_missed || stop > k;
    const std::string out = SearchWithHits(data.get(), reps, k, 3);
    const size_t table = out.find("\n\tIsland\t");
    ASSERT_NE(table, std::string::npos);
    const std::string next = "\nAddSeqRep " + std::to_string(stop + 1) + " of";
    const size_t cut = stop < reps ? whole.find(next) : whole.find("\n\tIsland\t");
    EXPECT_EQ(out.substr(0, table), whole.substr(0, cut));
    std::ostringstream last;
    last << "\tBest total debt " << seen[stop - 1].best_after << " found by " << found << " of "
         << stop << " replicates (HITS " << k << (found >= k ? "" : " not") << " reached)\n";
    EXPECT_EQ(out.substr(out.size() - last.str().size()), last.str());
  }
  // The data are hard enough for some replicate to miss the best debt.
  EXPECT_TRUE(some_missed);
}

// On data of one optimal tree every replicate reaches it: K hits take K
// replicates; more hits than replicates run them all and say so.
TEST(SearchHits, EveryReplicateHitsAKnownOptimum) {
  auto data = MakeData({"1100", "1100", "0011", "0011", "0000", "0000"});
  const std::string three = SearchWithHits(data.get(), 10, 3, 1);
  EXPECT_NE(three.find("AddSeqRep 3 of 10"), std::string::npos);
  EXPECT_EQ(three.find("AddSeqRep 4 of 10"), std::string::npos);
  EXPECT_NE(three.find("\tBest total debt 4 found by 3 of 3 replicates (HITS 3 reached)\n"),
            std::string::npos)
      << three;
  const std::string all = SearchWithHits(data.get(), 4, 9, 1);
  EXPECT_NE(all.find("\tBest total debt 4 found by 4 of 4 replicates (HITS 9 not reached)\n"),
            std::string::npos)
      << all;
  // No replicate, no best debt to report.
  EXPECT_EQ(SearchWithHits(data.get(), 0, 2, 1).find("Best total debt"), std::string::npos);
}

}  // namespace
