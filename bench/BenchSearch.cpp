// Search costs: building a start tree by stepwise addition, and one whole
// branch swap of an island grown from a fixed start tree (SPR rearrangements
// until no neighbour is better), with and without a stratigraphic character
// (with one, every rearrangement goes through the ancestor search). Data
// evolved along a random tree (fixed seed), 100 characters.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "bench/BenchData.h"
#include "search/AdditionSequence.h"
#include "search/HeuristicSearchClass.h"
#include "tree/Cube.h"
#include "tree/Reroot.h"
#include "tree/TreeStore.h"
#include "util/RandomDraws.h"

// The search object opens its working storage to its swap helpers through
// this friend; the benchmark sets the storage up the way the search driver
// leaves it right before it swaps a replicate's island.
struct SwapTestAccess {
  using H = HeuristicSearchClass;

  // Working storage as the driver makes it (the channel at max_trees), the
  // start tree as island tree 1 with its cube marked, at its own debt,
  // which is also the best debt: the state of a first replicate.
  static void StartSwap(H& s, DATA* data, NODE* start) {
    if (s.channel == 0) s.channel = s.max_trees;
    s.AllocateWorkingStorage(data);
    s.initializeOutgroup(data);
    CopyTree(start, s.island_trees[1], s.ntaxa);
    s.island_debt = s.parsimony.TotalDebt(GetRoot(s.island_trees[1], s.ntaxa), data);
    s.best_debt = s.island_debt;
    AddTreeToCube(s.island_trees[1], s.cube_stack[1], s.ntaxa);
    s.cube_stack[1][0][0] = true;
    s.island_size = 1;
    s.swap_index = 0;
    s.hit_optimal = false;
    s.abort_swap = false;
    s.topology_stored = false;
  }
  static void EndSwap(H& s) { s.ReleaseWorkingStorage(); }
  static float IslandDebt(H& s) { return s.island_debt; }
  static int IslandSize(H& s) { return s.island_size; }
};

namespace {

const int kChars = 100;

// The start tree of the search's first step: stepwise addition in a random
// addition sequence drawn after seeding the generator with seed, rooted in
// canonical form on taxon 1.
NODE* MakeStartTree(DATA* data, unsigned int seed) {
  int* n = data->GetNTaxa();
  NODE* tree = GetInitializedTree(n);
  int* seq = new int[*n + 1]();
  random_draws::SeedSearchDraws(seed);
  PutRandomAdditionSequence(seq, n);
  GetStepwiseAdditionTree(tree, seq, data);
  Reroot(tree, &tree[1], n);
  delete[] seq;
  return tree;
}

void BM_StepwiseAddition(benchmark::State& state) {
  const int ntaxa = static_cast<int>(state.range(0));
  auto data = bench::MakeTreeData(ntaxa, kChars, state.range(1) != 0);
  int* n = data->GetNTaxa();
  NODE* tree = GetInitializedTree(n);
  int* seq = new int[ntaxa + 1]();
  random_draws::SeedSearchDraws(5);
  PutRandomAdditionSequence(seq, n);
  for (auto _ : state) {
    GetStepwiseAdditionTree(tree, seq, data.get());
    benchmark::DoNotOptimize(tree);
  }
  ParsimonyClass pc;
  state.counters["debt"] = pc.TotalDebt(GetRoot(tree, n), data.get());
  delete[] seq;
  delete[] tree;
}

// One SingleHeuristicSearch from the same start tree each iteration, the
// generator reseeded (the ancestor search draws from it); default settings
// (heuristic ancestor search with one replicate, no outgroup). Setting the
// storage up and releasing it is not timed.
void BM_SwapOneTree(benchmark::State& state) {
  const int ntaxa = static_cast<int>(state.range(0));
  auto data = bench::MakeTreeData(ntaxa, kChars, state.range(1) != 0);
  NODE* start = MakeStartTree(data.get(), 3);
  HeuristicSearchClass search(data->GetNTaxa());
  bench::MuteStdout mute;
  long long judged = 0;
  float debt = 0.0f;
  int size = 0;
  for (auto _ : state) {
    state.PauseTiming();
    random_draws::SeedSearchDraws(17);
    SwapTestAccess::StartSwap(search, data.get(), start);
    const long long before = search.GetTreesJudged();
    int ntrees = 0;
    state.ResumeTiming();
    search.SingleHeuristicSearch(data.get(), ntrees);
    state.PauseTiming();
    judged += search.GetTreesJudged() - before;
    debt = SwapTestAccess::IslandDebt(search);
    size = SwapTestAccess::IslandSize(search);
    SwapTestAccess::EndSwap(search);
    state.ResumeTiming();
  }
  state.counters["judged"] =
      benchmark::Counter(static_cast<double>(judged), benchmark::Counter::kAvgIterations);
  state.counters["judged_per_s"] =
      benchmark::Counter(static_cast<double>(judged), benchmark::Counter::kIsRate);
  state.counters["island_debt"] = debt;
  state.counters["island_trees"] = size;
  delete[] start;
}

// One random addition sequence of n taxa from the search's stream of draws
// (mode 0: built through rand() itself, 1: built from the checked copy of
// the generator, 2: skipped on the copy, as the search does for a rooting
// the ceiling rules out).
void BM_AdditionSequence(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  const int mode = static_cast<int>(state.range(1));
  if (mode == 0) setenv("MORVAKINE_PLAIN_RAND", "1", 1);
  random_draws::SeedSearchDraws(29);
  unsetenv("MORVAKINE_PLAIN_RAND");
  std::unique_ptr<int[]> seq(new int[n + 1]());
  for (auto _ : state) {
    if (mode == 2)
      SkipRandomAdditionSequences(&n, 1);
    else
      PutRandomAdditionSequence(seq.get(), &n);
    benchmark::DoNotOptimize(seq.get());
  }
  state.counters["copy"] = random_draws::UsingCopy() ? 1 : 0;
  random_draws::SeedSearchDraws(1);
}

void SequenceArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"taxa", "mode"});
  for (int taxa : {20, 40, 80})
    for (int mode : {0, 1, 2}) b->Args({taxa, mode});
}

void StepwiseArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"taxa", "strat"});
  for (int taxa : {25, 50, 100})
    for (int strat : {0, 1}) b->Args({taxa, strat});
}

void SwapArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"taxa", "strat"});
  for (int taxa : {12, 20, 30}) b->Args({taxa, 0});
  for (int taxa : {8, 12, 16}) b->Args({taxa, 1});
}

BENCHMARK(BM_StepwiseAddition)->Apply(StepwiseArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwapOneTree)->Apply(SwapArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AdditionSequence)->Apply(SequenceArgs);

}  // namespace
