// The serial part of a run of independent replicates on several ranks: rank
// 0 decodes each replicate's outcome and merges its island (ReplicateMerge),
// then stores the trees at the best debt. Timed for 1,000 random trees of 80
// and 183 taxa, as 1,000 replicates of one tree or 5 of 200, all at one debt
// (every tree is stored: the most work the merge can have for that count).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchData.h"
#include "parallel/ReplicateMerge.h"
#include "parallel/ReplicateOutcome.h"
#include "tree/OwnedTreeList.h"

namespace {

const int kTrees = 1000;

void BM_MergeReplicates(benchmark::State& state) {
  const int ntaxa = static_cast<int>(state.range(0));
  const int per_replicate = static_cast<int>(state.range(1));
  std::srand(17);
  std::vector<std::string> sent;
  for (int r = 1; r <= kTrees / per_replicate; ++r) {
    ReplicateOutcome o;
    o.rep = r;
    o.ran = o.complete = true;
    o.debt = 500.0f;
    o.ntrees = o.ntops = per_replicate;
    for (int k = 0; k < per_replicate; ++k) {
      NODE* tree = bench::MakeRandomTree(ntaxa);
      o.trees.push_back(TreeTable(tree, ntaxa));
      delete[] tree;
    }
    sent.push_back(EncodeOutcome(o));
  }
  OwnedTreeList result(kTrees + 1, ntaxa);
  int count = 0;
  for (auto _ : state) {
    ReplicateMerge merge(ntaxa, kTrees + 1);
    for (const std::string& bytes : sent) {
      ReplicateOutcome o;
      DecodeOutcome(bytes, o);
      merge.Add(o);
    }
    merge.Finish(result, count);
    benchmark::DoNotOptimize(count);
  }
  state.counters["trees"] = count;
  state.counters["islands"] = 0;
  {
    ReplicateMerge merge(ntaxa, kTrees + 1);
    for (const std::string& bytes : sent) {
      ReplicateOutcome o;
      DecodeOutcome(bytes, o);
      merge.Add(o);
    }
    state.counters["islands"] = static_cast<double>(merge.Islands().size());
  }
}

void MergeArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"taxa", "trees_per_rep"});
  for (int taxa : {80, 183})
    for (int per : {1, 200}) b->Args({taxa, per});
}

BENCHMARK(BM_MergeReplicates)->Apply(MergeArgs)->Unit(benchmark::kMillisecond);

}  // namespace
