// The checkpoint of independent replicates: the outcomes recorded come back
// byte for byte with the seed, whatever order they were gathered in, and a
// resumed run is left with exactly the replicates the file lacks. Outcomes
// of a process that saw a stop request are not kept.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "parallel/ReplicateCheckpoint.h"
#include "parallel/ReplicateOutcome.h"
#include "search/HeuristicSearchClass.h"
#include "tests/support/MatrixRows.h"
#include "tests/support/ScratchFiles.h"
#include "util/StopRequest.h"

namespace {

ReplicateOutcome Outcome(int rep, int stop_reason = 0) {
  ReplicateOutcome o;
  o.rep = rep;
  o.ran = true;
  o.complete = stop_reason == 0;
  o.stop_reason = stop_reason;
  o.banner = "\nBeginning Heuristic Search\n";
  o.lines = "\nAddSeqRep " + std::to_string(rep) + " of 5\n";
  o.debt = 10.5f + static_cast<float>(rep);
  o.ntrees = rep;
  o.ntops = 1;
  o.trees = {std::vector<int>(12, rep)};
  o.trees_judged = 1000LL * rep;
  return o;
}

}  // namespace

TEST(ReplicateCheckpoint, KeepsTheOutcomesGatheredAndLeavesTheOthers) {
  auto data = testsupport::MakeData({"0011", "0101", "1100", "1111"});
  const std::string dir = testsupport::MakeScratchDir("replicate_checkpoint");
  {
    const testsupport::InFolder in(dir);
    HeuristicSearchClass search(data->GetNTaxa());
    search.SetSearchReps(5);
    search.SetCheckpoint("run.ckpt", "", "0123");
    ReplicateCheckpoint written(search, data.get(), 5);
    EXPECT_FALSE(written.Resuming());
    written.Record(nullptr, 77);
    // Gathered out of order (a lost replicate left a gap), one cut short
    // by a stop.
    for (int rep : {1, 4, 2}) {
      const ReplicateOutcome o = Outcome(rep);
      written.Record(&o, 77);
    }
    const ReplicateOutcome stopped = Outcome(3, static_cast<int>(StopReason::kTimeLimit));
    written.Record(&stopped, 77);

    search.SetCheckpoint("run.ckpt", "run.ckpt", "0123");
    ReplicateCheckpoint resumed(search, data.get(), 5);
    ASSERT_TRUE(resumed.Resuming());
    EXPECT_EQ(resumed.Load(), 77u);
    EXPECT_EQ(resumed.Missing(), (std::vector<int>{3, 5}));
    for (int rep : {1, 2, 4}) {
      ReplicateOutcome back;
      ASSERT_TRUE(resumed.Restored(rep, back)) << rep;
      EXPECT_EQ(EncodeOutcome(back), EncodeOutcome(Outcome(rep))) << rep;
    }
    ReplicateOutcome none;
    EXPECT_FALSE(resumed.Restored(3, none));
    EXPECT_FALSE(resumed.Restored(5, none));
  }
  std::filesystem::remove_all(dir);
}
