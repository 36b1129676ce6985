#include "parallel/IndependentRun.h"

#include <ctime>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "data/DATA.h"
#include "output/WriteNexus.h"
#include "parallel/ParallelRanks.h"
#include "parallel/RankPool.h"
#include "parallel/ReplicateCheckpoint.h"
#include "parallel/ReplicateMerge.h"
#include "parallel/ReplicateOutcome.h"
#include "parallel/ReplicateTranscript.h"
#include "parallel/WorkerPool.h"
#include "search/HeuristicSearchClass.h"
#include "search/IslandTable.h"
#include "tree/OwnedTreeList.h"
#include "tree/TreeStore.h"
#include "util/CoutCapture.h"
#include "util/RandomDraws.h"
#include "util/StopRequest.h"

namespace {

// What every replicate of the run starts from: the search with its
// settings, and what its own search releases at its end (the outgroup) or
// replaces (the start trees).
class ReplicateRunner {
 public:
  ReplicateRunner(HeuristicSearchClass& search, DATA* data, int reps, unsigned int seed)
      : search_(search),
        data_(data),
        ntaxa_(*data->GetNTaxa()),
        reps_(reps),
        seed_(seed),
        list_(*search.GetMaxTrees(), ntaxa_),
        one_(1, ntaxa_) {
    for (int t = 1; t <= ntaxa_; ++t)
      if (search.GetOutgroup(t)) outgroup_.push_back(t);
    n_starts_ = search.GetStartTreeCount();
    starts_.Reset(n_starts_, ntaxa_);
    for (int i = 1; i <= n_starts_; ++i) CopyTree(search.GetStartTree(i), starts_[i], &ntaxa_);
    seed_was_set_ = search.GetSeed(seed_before_);
    search_reps_ = search.GetSearchReps();
    temp_file_ = search.GetTempTreeFile();
    checkpoint_file_ = search.CheckpointFile();
    resume_file_ = search.ResumeFile();
    input_print_ = search.InputPrint();
    // The replicates write no intermediate file nor checkpoint; the run
    // writes them from the merged result and the outcomes gathered.
    search.SetTempTreeFile("");
    search.SetCheckpoint("", "", "");
  }

  // Each replicate sets its own seed, replicate count and start tree on the
  // run's search; what runs after the replicates (the fit test, the result
  // files) reads the run's settings, whether the replicates ran here or in
  // workers, so they are put back.
  ~ReplicateRunner() {
    int n = n_starts_;
    search_.SetStartTrees(n > 0 ? static_cast<NODE**>(starts_) : nullptr, &n);
    search_.SetSearchReps(search_reps_);
    search_.RestoreSeed(seed_before_, seed_was_set_);
    search_.SetTempTreeFile(temp_file_);
    search_.SetCheckpoint(checkpoint_file_, resume_file_, input_print_);
  }
  ReplicateRunner(const ReplicateRunner&) = delete;
  ReplicateRunner& operator=(const ReplicateRunner&) = delete;

  // The outcome of a replicate that a stop request kept from beginning.
  static ReplicateOutcome NotBegun(int r) {
    ReplicateOutcome o;
    o.rep = r;
    o.stop_reason = static_cast<int>(g_stop_request);
    return o;
  }

  ReplicateOutcome Run(int r) {
    // Replicate 1 always runs: its banner opens the run's lines.
    if (r > 1 && StopRequested()) return NotBegun(r);
    ReplicateOutcome o;
    o.rep = r;
    search_.AllocateOutgroup();
    for (int t : outgroup_) search_.SetOutgroup(t, true);
    if (r <= n_starts_) {
      CopyTree(starts_[r], one_[1], &ntaxa_);
      int one = 1;
      search_.SetStartTrees(one_, &one);
    } else if (n_starts_ > 0) {
      int none = 0;
      search_.SetStartTrees(nullptr, &none);
    }
    search_.SetSearchReps(1);
    search_.SetSeed(seed_ + static_cast<unsigned int>(r - 1));
    const long long judged_before = search_.GetTreesJudged();
    int ntrees = 0;
    std::string printed;
    {
      CoutCapture capture;
      search_.HeuristicSearch(data_, list_, ntrees);
      printed = capture.Text();
    }
    const SplitTranscript split = SplitOneReplicate(printed, r, reps_);
    o.banner = split.banner;
    o.lines = split.lines;
    o.stop_reason = static_cast<int>(g_stop_request);
    o.trees_judged = search_.GetTreesJudged() - judged_before;
    const std::vector<ISLAND>& islands = search_.LastIslands();
    if (islands.empty()) return o;
    o.ran = true;
    o.complete = split.complete;
    o.debt = islands[0].debt;
    o.ntrees = islands[0].ntrees;
    o.ntops = islands[0].ntops;
    for (int k = 1; k <= ntrees; ++k) o.trees.push_back(TreeTable(list_[k], ntaxa_));
    return o;
  }

 private:
  HeuristicSearchClass& search_;
  DATA* data_;
  int ntaxa_;
  int reps_;
  unsigned int seed_;
  OwnedTreeList list_;
  OwnedTreeList one_;
  OwnedTreeList starts_;
  int n_starts_ = 0;
  std::vector<int> outgroup_;
  unsigned int seed_before_ = 0;
  bool seed_was_set_ = false;
  int search_reps_ = 0;
  std::string temp_file_;
  std::string checkpoint_file_;
  std::string resume_file_;
  std::string input_print_;
};

// The outcome of replicate r, asked for in replicate order: false when it
// cannot be had (its rank or worker was lost).
using OutcomeSource = std::function<bool(int r, ReplicateOutcome& outcome)>;

// The outcomes as the workers or ranks of a pool give them.
OutcomeSource FromPool(TaskPool& pool, const std::vector<int>& replicates) {
  // Task i searched replicate replicates[i-1]; the replicates are asked
  // for in order, so the tasks are taken in order.
  return [&pool, &replicates, task = 0](int r, ReplicateOutcome& o) mutable {
    if (task >= static_cast<int>(replicates.size()) || replicates[static_cast<size_t>(task)] != r)
      return false;
    std::string bytes;
    switch (pool.Take(++task, bytes)) {
      case TaskPool::Result::kDone:
        return DecodeOutcome(bytes, o) && o.rep == r;
      case TaskPool::Result::kNotBegun:
        o = ReplicateRunner::NotBegun(r);
        return true;
      case TaskPool::Result::kLost:
        break;
    }
    return false;
  };
}

void PrintLostReplicates(const std::string& who, const std::vector<int>& lost, int reps) {
  std::cout << "\n\t***\t" << who << ": " << lost.size() << " of " << reps
            << " replicates were not gathered (";
  for (size_t i = 0; i < lost.size(); ++i) std::cout << (i > 0 ? ", " : "") << lost[i];
  std::cout << "); the results are those of the other replicates\n" << std::flush;
}

// The process that writes: the outcomes in replicate order, printed,
// merged and written as they come. `who` names what was lost.
// With a checkpoint, each outcome gathered that it does not hold yet is
// recorded in it before it is merged.
int GatherAndMerge(SearchRun& run, int reps, const std::string& temp_file,
                   const OutcomeSource& next, const std::function<std::string()>& who,
                   ReplicateCheckpoint& checkpoint, unsigned int seed, NODE** result, int& count) {
  DATA* data = run.data;
  int* ntaxa = data->GetNTaxa();
  ReplicateMerge merge(*ntaxa, *run.search.GetMaxTrees());
  std::vector<int> lost;
  int complete = 0;
  int stop_reason = 0;
  long long judged = 0;
  bool have_best = false;
  bool banner_printed = false;
  float best = 0.0f;
  for (int r = 1; r <= reps; ++r) {
    ReplicateOutcome o;
    const bool restored = checkpoint.Restored(r, o);
    if (!restored && !next(r, o)) {
      lost.push_back(r);
      continue;
    }
    // The banner of the first replicate gathered (replicate 1 but where it
    // was lost) opens the run's lines.
    if (!banner_printed && !o.banner.empty()) {
      std::cout << BannerForReplicates(o.banner, reps);
      banner_printed = true;
    }
    std::cout << o.lines << std::flush;
    if (!restored) checkpoint.Record(&o, seed);
    const size_t islands_before = merge.Islands().size();
    if (!merge.Add(o)) {
      lost.push_back(r);
      continue;
    }
    const bool new_island = merge.Islands().size() > islands_before;
    if (o.complete) ++complete;
    if (stop_reason == 0) stop_reason = o.stop_reason;
    judged += o.trees_judged;
    // As in a sequential search, the intermediate file is brought up to
    // date after each island at the best debt so far: a run that is ended
    // by force keeps the trees gathered until then.
    if (new_island && (!have_best || o.debt <= best)) {
      have_best = true;
      best = o.debt;
      merge.Finish(result, count);
      if (count > 0 && !temp_file.empty()) {
        WriteNexus writer;
        writer.WriteNexusTreeFile(result, &count, ntaxa, data->taxon_labels, temp_file.c_str());
      }
    }
  }
  merge.Finish(result, count);
  if (!lost.empty()) PrintLostReplicates(who(), lost, reps);
  if (stop_reason != 0 || StopRequested()) {
    // Another process's stop (its time limit, a signal it alone was sent)
    // stops the run as well.
    if (!StopRequested()) RequestStop(static_cast<StopReason>(stop_reason));
    ReportSearchStop(complete, reps, !merge.Islands().empty(), temp_file.c_str());
  }
  PrintIslandTable(merge.Islands(), merge.BestDebt());
  run.islands = merge.Islands();
  run.best_debt = merge.BestDebt();
#ifdef MORVAKINE_COUNT_TREES
  std::cout << "\tCandidate trees judged: " << judged << "\n";
#else
  (void)judged;
#endif
  return lost.empty() ? 0 : 1;
}

// Worker processes for the replicates: none (0) in a process of an MPI
// job, for a single replicate or where jobs is 1.
int LocalWorkers(const SearchRun& run, int reps) {
  if (parallel::UnderMpi()) return 0;
  const int jobs = run.jobs > 0 ? run.jobs : LocalCores();
  const int workers = jobs < reps ? jobs : reps;
  return workers > 1 ? workers : 0;
}

// The replicates on local workers; false (nothing printed) when not one
// worker could be started. The workers search the replicates of missing
// only (those a resumed run's checkpoint lacks: all of them without one),
// task i replicate missing[i-1].
bool GatherFromWorkers(SearchRun& run, const TaskPool::Task& replicate_of_task, int workers,
                       int reps, const std::vector<int>& missing, const std::string& temp_file,
                       ReplicateCheckpoint& checkpoint, unsigned int seed, NODE** result,
                       int& count, int& status) {
  // No thread of the run's own may be running when the workers are forked
  // (a worker would hold a copy of its state without the thread): the
  // draws ahead of an earlier search end here, as its own end ends them.
  random_draws::StopDrawsAhead();
  // The workers share the cores: one thread each unless --threads says
  // otherwise. They take the setting with them when they are forked.
  const int threads_before = random_draws::DrawThreads();
  random_draws::SetDrawThreads(run.threads > 0 ? run.threads : 1);
  WorkerPool pool(workers, static_cast<int>(missing.size()), replicate_of_task);
  random_draws::SetDrawThreads(threads_before);
  if (pool.Workers() == 0) return false;
  const auto who = [&pool] {
    const int n = pool.LostWorkers();
    return n == 1 ? std::string("A worker process was lost")
                  : std::to_string(n) + " worker processes were lost";
  };
  status = GatherAndMerge(run, reps, temp_file, FromPool(pool, missing), who, checkpoint, seed,
                          result, count);
  return true;
}

}  // namespace

bool RunSearch(SearchRun& run, NODE** result, int& count, int& status) {
  HeuristicSearchClass& search = run.search;
  DATA* data = run.data;
  status = 0;
  const int reps = search.GetSearchReps();
  if (!run.independent || reps == 0) {
    if (parallel::Rank() != 0) return false;
    search.HeuristicSearch(data, result, count);
    run.islands = search.LastIslands();
    run.best_debt = search.LastBestDebt();
    return true;
  }
  unsigned int seed = 0;
  run.seed_from_clock = !search.GetSeed(seed);
  if (run.seed_from_clock) seed = static_cast<unsigned int>(time(nullptr));
  seed = parallel::ShareSeed(seed);
  // Made before the replicates change the search's settings. The command
  // line refuses a checkpoint on several ranks: there the outcomes of the
  // other ranks would have to be held back for it as well.
  ReplicateCheckpoint checkpoint(search, data, reps);
  if (checkpoint.Resuming()) seed = checkpoint.Load();
  run.clock_seed = seed;
  if (run.seed_from_clock && parallel::Rank() == 0)
    std::cout << "\n\tSEED was not given: the seed drawn from the clock is " << seed
              << " (SEED=" << seed << "; or --seed " << seed << " repeats this search)\n"
              << std::flush;
  const std::string temp_file = search.GetTempTreeFile();
  ReplicateRunner runner(search, data, reps, seed);
  const TaskPool::Task one_replicate = [&runner](int r) { return EncodeOutcome(runner.Run(r)); };
  if (parallel::Rank() != 0) {
    // The sends are finished at the end of the process: the rank may yet
    // be given further tasks (the pseudo-replicates, the decay searches).
    ServeRankTasks(reps, one_replicate);
    return false;
  }
  if (checkpoint.Resuming()) checkpoint.SayResumed();
  checkpoint.Record(nullptr, seed);
  const std::vector<int> missing = checkpoint.Missing();
  const TaskPool::Task replicate_of_task = [&runner, &missing](int task) {
    return EncodeOutcome(runner.Run(missing[static_cast<size_t>(task) - 1]));
  };
  const int workers = LocalWorkers(run, static_cast<int>(missing.size()));
  if (workers > 0 && GatherFromWorkers(run, replicate_of_task, workers, reps, missing, temp_file,
                                       checkpoint, seed, result, count, status)) {
    return true;
  }
  // Rank 0 runs its own replicates between taking the others' outcomes;
  // alone, it runs them all.
  // Several ranks take no checkpoint (the command line refuses it): there
  // missing holds every replicate, and task r is replicate r, as on the
  // other ranks.
  RankPool ranks(static_cast<int>(missing.size()), replicate_of_task);
  status = GatherAndMerge(
      run, reps, temp_file, FromPool(ranks, missing), [] { return std::string("A rank was lost"); },
      checkpoint, seed, result, count);
  return true;
}
