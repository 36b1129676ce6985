// Tree costs the search pays on every rearrangement: bringing a copy of the
// tree into canonical form (CopyTree + Reroot on the rooting taxon) and
// tabling its clades in a cube and comparing that with a stored cube
// (AddTreeToCube + CompareCubes), on random trees of 50 to 200 taxa.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/BenchData.h"
#include "tree/Cube.h"
#include "tree/Reroot.h"
#include "tree/TreeStore.h"
#include "util/Alloc.h"

namespace {

void TreeSizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"taxa"});
  for (int taxa : {50, 100, 200}) b->Args({taxa});
}

// A copy of a canonical tree rerooted on a taxon far from the root, then
// put back into canonical form on taxon 1, as the swap does for every
// rearrangement; the two alternate so that every iteration does the full
// work of rewiring, ladderizing and renumbering.
void BM_Reroot(benchmark::State& state) {
  int ntaxa = static_cast<int>(state.range(0));
  std::srand(7);
  NODE* tree = bench::MakeRandomTree(ntaxa);
  Reroot(tree, &tree[1], &ntaxa);
  NODE* work = GetInitializedTree(&ntaxa);
  const int far = ntaxa / 2 + 1;
  for (auto _ : state) {
    CopyTree(tree, work, &ntaxa);
    Reroot(work, &work[far], &ntaxa);
    CopyTree(work, tree, &ntaxa);
    Reroot(tree, &tree[1], &ntaxa);
    benchmark::DoNotOptimize(tree);
  }
  // Two CopyTree + Reroot pairs per iteration.
  state.SetItemsProcessed(2 * state.iterations());
  delete[] work;
  delete[] tree;
}

// Tables one tree and compares it with a stored cube. With same=1 the
// stored cube holds the same topology, the case where every row has to be
// found (as for a tree met again in the island); with same=0 it holds
// another random tree, which is usually told apart at the first rows.
void BM_CubeCompare(benchmark::State& state) {
  int ntaxa = static_cast<int>(state.range(0));
  const bool same = state.range(1) != 0;
  std::srand(11);
  NODE* tree = bench::MakeRandomTree(ntaxa);
  Reroot(tree, &tree[1], &ntaxa);
  NODE* other = same ? GetInitializedTree(&ntaxa) : bench::MakeRandomTree(ntaxa);
  if (same) CopyTree(tree, other, &ntaxa);
  Reroot(other, &other[1], &ntaxa);
  bool** stored = bmatrix(2 * ntaxa, ntaxa + 1);
  bool** work = bmatrix(2 * ntaxa, ntaxa + 1);
  AddTreeToCube(other, stored, &ntaxa);
  bool equal = false;
  for (auto _ : state) {
    AddTreeToCube(tree, work, &ntaxa);
    equal = CompareCubes(work, stored, &ntaxa);
    benchmark::DoNotOptimize(equal);
  }
  state.counters["equal"] = equal ? 1 : 0;
  free_matrix(work, 2 * ntaxa);
  free_matrix(stored, 2 * ntaxa);
  delete[] other;
  delete[] tree;
}

void CubeArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"taxa", "same"});
  for (int taxa : {50, 100, 200})
    for (int same : {0, 1}) b->Args({taxa, same});
}

BENCHMARK(BM_Reroot)->Apply(TreeSizes);
BENCHMARK(BM_CubeCompare)->Apply(CubeArgs);

}  // namespace
