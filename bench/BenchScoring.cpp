// Scoring costs: TotalDebt, the innermost cost of the search (and
// TotalDebtOnly, the same number from the packed kernel), and MakeFullFS,
// run by the ancestor search, on random trees and matrices (fixed seed) of
// 25 to 200 taxa and 50 or 300 characters, with and without a
// stratigraphic character and polymorphic taxa.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/BenchData.h"
#include "data/DATA.h"
#include "scoring/ParsimonyClass.h"
#include "tree/NODE.h"
#include "tree/TreeStore.h"

namespace {

// Random matrix: a quarter of the characters ordered, 2 to 6 states, 5%
// missing cells; with polymorphs, 2% of the cells a polymorphic pair; with
// strat, character 1 holds ranges of up to three of 12 intervals.
std::unique_ptr<DATA> MakeBenchData(int ntaxa, int nchrs, bool strat, bool poly) {
  std::srand(12345);
  auto data = std::make_unique<DATA>(ntaxa, nchrs);
  for (int c = 1; c <= nchrs; ++c) data->SetChrType(c, (c % 4 == 0) ? 1 : 0);
  if (strat) data->SetChrType(1, 4);
  for (int t = 1; t <= ntaxa; ++t) {
    for (int c = 1; c <= nchrs; ++c) {
      if (strat && c == 1) {
        int fa = std::rand() % 10;
        unsigned long long range = 0;
        for (int k = fa; k <= fa + std::rand() % 3; ++k) range |= 1ULL << k;
        data->SetMatrix(t, c, range);
        continue;
      }
      int ns = 2 + c % 5;
      int roll = std::rand() % 100;
      if (roll < 5) continue;
      unsigned long long cell = 1ULL << (std::rand() % ns);
      if (poly && roll < 7) {
        cell |= 1ULL << (std::rand() % ns);
        if (__builtin_popcountll(cell) > 1) data->SetPolymorph(t, c, true);
      }
      data->SetMatrix(t, c, cell);
    }
  }
  data->MakeNStates();
  if (strat) {
    data->SetStratChr(1);
    data->has_strat = true;
    data->MakeStrat();
  }
  return data;
}

// One scoring of the whole tree by score, timed.
void ScoreTreeCase(benchmark::State& state, float (ParsimonyClass::*score)(NODE*, DATA*)) {
  int ntaxa = static_cast<int>(state.range(0));
  int nchrs = static_cast<int>(state.range(1));
  auto data = MakeBenchData(ntaxa, nchrs, state.range(2) != 0, state.range(3) != 0);
  NODE* tree = bench::MakeRandomTree(ntaxa);
  NODE* root = GetRoot(tree, &ntaxa);
  ParsimonyClass pc;
  for (auto _ : state) benchmark::DoNotOptimize((pc.*score)(root, data.get()));
  state.counters["debt"] = (pc.*score)(root, data.get());
  delete[] tree;
}

void BM_TotalDebt(benchmark::State& state) { ScoreTreeCase(state, &ParsimonyClass::TotalDebt); }

// The same number through TotalDebtOnly (the packed kernel where it
// applies; what the search without strata and the stepwise addition call).
void BM_TotalDebtOnly(benchmark::State& state) {
  ScoreTreeCase(state, &ParsimonyClass::TotalDebtOnly);
}

void BM_MakeFullFS(benchmark::State& state) {
  int ntaxa = static_cast<int>(state.range(0));
  int nchrs = static_cast<int>(state.range(1));
  auto data = MakeBenchData(ntaxa, nchrs, state.range(2) != 0, state.range(3) != 0);
  NODE* tree = bench::MakeRandomTree(ntaxa);
  ParsimonyClass pc;
  for (auto _ : state) {
    // As in the search, which runs it right after a TotalDebt.
    pc.debt = 0.0f;
    pc.MakeFullFS(tree, data.get());
    benchmark::DoNotOptimize(pc.debt);
  }
  delete[] tree;
}

void ScoringArgs(benchmark::internal::Benchmark* b) {
  b->ArgNames({"taxa", "chrs", "strat", "poly"});
  for (int taxa : {25, 50, 100, 200})
    for (int chrs : {50, 300})
      for (int strat : {0, 1})
        for (int poly : {0, 1}) b->Args({taxa, chrs, strat, poly});
}

BENCHMARK(BM_TotalDebt)->Apply(ScoringArgs);
BENCHMARK(BM_TotalDebtOnly)->Apply(ScoringArgs);
BENCHMARK(BM_MakeFullFS)->Apply(ScoringArgs);

}  // namespace
