#include "parallel/PseudoReplicates.h"

#include <memory>
#include <string>
#include <utility>

#include "analysis/SupportConsensus.h"
#include "data/DATA.h"
#include "parallel/ParallelRanks.h"
#include "parallel/RankPool.h"
#include "parallel/ReplicateOutcome.h"
#include "parallel/WorkerPool.h"
#include "search/HeuristicSearchClass.h"
#include "tree/OwnedTreeList.h"
#include "util/CoutCapture.h"
#include "util/RandomDraws.h"
#include "util/StopRequest.h"

namespace {

CladeSupport::Kind SupportKind(Resampling kind) {
  return kind == Resampling::kJackknife ? CladeSupport::Kind::kJackknife
                                        : CladeSupport::Kind::kBootstrap;
}

// Pseudo-replicate k in a worker process, or in a rank of an MPI job (rank
// 0 among them, which writes the run's results afterwards): the weights,
// the seed and the intermediate file it changes are put back, and its
// lines go nowhere. A search seeded anew owes nothing to the generator's
// state before it, so that rank 0's later searches (the decay searches)
// find what they find after pseudo-replicates run elsewhere.
ReplicateOutcome SearchPseudoReplicate(const PseudoReplicateRun& run, const CharacterWeights& base,
                                       int k) {
  ReplicateOutcome o;
  o.rep = k;
  if (k > 1 && StopRequested()) {
    o.stop_reason = static_cast<int>(g_stop_request);
    return o;
  }
  const PseudoReplicateSeeds seeds = SeedsOfPseudoReplicate(run.seed, k);
  ResamplingDraws draws(seeds.resampling);
  // The characters are drawn from the run's matrix, not from the one an
  // earlier pseudo-replicate of this worker left.
  RestoreCharacterWeights(*run.data, base);
  ApplyCharacterCounts(*run.data, DrawCharacterCounts(*run.data, run.kind, draws), base);
  HeuristicSearchClass& search = run.search;
  unsigned int seed_before = 0;
  const bool seed_was_set = search.GetSeed(seed_before);
  const std::string temp_file = search.GetTempTreeFile();
  search.AllocateOutgroup();
  for (int t : run.outgroup) search.SetOutgroup(t, true);
  search.SetSeed(seeds.search);
  // Only the run's own search writes the intermediate tree file.
  search.SetTempTreeFile("");
  const int ntaxa = *run.data->GetNTaxa();
  OwnedTreeList list(*search.GetMaxTrees(), ntaxa);
  int ntrees = 0;
  {
    CoutDiscard muted;
    search.HeuristicSearch(run.data, list, ntrees);
  }
  RestoreCharacterWeights(*run.data, base);
  search.RestoreSeed(seed_before, seed_was_set);
  search.SetTempTreeFile(temp_file);
  o.stop_reason = static_cast<int>(g_stop_request);
  o.ran = !search.LastIslands().empty();
  o.complete = o.ran && !StopRequested();
  o.debt = search.LastBestDebt();
  o.ntrees = ntrees;
  for (int i = 1; i <= ntrees; ++i) o.trees.push_back(TreeTable(list[i], ntaxa));
  return o;
}

}  // namespace

PseudoReplicateSeeds SeedsOfPseudoReplicate(unsigned int seed, int k) {
  std::uint64_t z = (static_cast<std::uint64_t>(seed) << 32) + static_cast<std::uint32_t>(k);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  z ^= z >> 31;
  PseudoReplicateSeeds seeds;
  seeds.resampling = z;
  seeds.search = static_cast<unsigned int>(z >> 33);
  return seeds;
}

PseudoReplicateResult RunPseudoReplicates(const PseudoReplicateRun& run) {
  PseudoReplicateResult result;
  const int ntaxa = *run.data->GetNTaxa();
  SupportTally tally(ntaxa);
  const int n = run.replicates;
  if (n < 1) {
    result.support = tally.Support(SupportKind(run.kind));
    return result;
  }
  const CharacterWeights base = SaveCharacterWeights(*run.data);
  const TaskPool::Task task = [&run, &base](int k) {
    return EncodeOutcome(SearchPseudoReplicate(run, base, k));
  };
  std::unique_ptr<TaskPool> pool;
  if (parallel::UnderMpi()) {
    // A process of an MPI job forks no workers: the ranks share the
    // pseudo-replicates (rank 0 alone does them all on one rank).
    pool = std::make_unique<RankPool>(n, task);
    result.lost_with_ranks = true;
  } else {
    int jobs = run.jobs > 0 ? run.jobs : LocalCores();
    if (jobs > n) jobs = n;
    // No thread of the run's own may be running when the workers are
    // forked; each worker draws on the threads --threads gives it (1
    // without it: the workers share the cores).
    random_draws::StopDrawsAhead();
    const int threads_before = random_draws::DrawThreads();
    random_draws::SetDrawThreads(run.threads > 0 ? run.threads : 1);
    auto workers = std::make_unique<WorkerPool>(jobs, n, task);
    random_draws::SetDrawThreads(threads_before);
    if (workers->Workers() == 0) {
      result.no_workers = true;
      result.support = tally.Support(SupportKind(run.kind));
      return result;
    }
    pool = std::move(workers);
  }
  OwnedTreeList trees;
  for (int k = 1; k <= n; ++k) {
    std::string bytes;
    ReplicateOutcome o;
    switch (pool->Take(k, bytes)) {
      case TaskPool::Result::kDone:
        if (!DecodeOutcome(bytes, o) || o.rep != k) {
          result.lost.push_back(k);
        } else if (!o.complete || o.trees.empty()) {
          if (o.ran || o.stop_reason != 0) {
            ++result.cut_short;
          } else {
            ++result.not_begun;
          }
        } else {
          const int count = static_cast<int>(o.trees.size());
          if (trees.m() < count) trees.Reset(count, ntaxa);
          bool loaded = true;
          for (int i = 1; i <= count && loaded; ++i)
            loaded = LoadTreeTable(o.trees[static_cast<std::size_t>(i - 1)], trees[i], ntaxa);
          if (loaded) {
            tally.AddReplicate(trees, count);
            ++result.completed;
          } else {
            result.lost.push_back(k);
          }
        }
        break;
      case TaskPool::Result::kNotBegun:
        ++result.not_begun;
        break;
      case TaskPool::Result::kLost:
        result.lost.push_back(k);
        break;
    }
    if (run.progress) run.progress(k, n);
  }
  result.support = tally.Support(SupportKind(run.kind));
  return result;
}

void ServePseudoReplicates(const PseudoReplicateRun& run) {
  if (run.replicates < 1) return;
  const CharacterWeights base = SaveCharacterWeights(*run.data);
  ServeRankTasks(run.replicates, [&run, &base](int k) {
    return EncodeOutcome(SearchPseudoReplicate(run, base, k));
  });
}
