#include "run/DecaySupport.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <memory>
#include <streambuf>
#include <string>
#include <vector>

#include "analysis/Consensus.h"
#include "data/DATA.h"
#include "parallel/ParallelRanks.h"
#include "parallel/RankPool.h"
#include "parallel/WorkerPool.h"
#include "run/CommandLine.h"
#include "run/RankOrders.h"
#include "run/RunRecord.h"
#include "run/SummaryTable.h"
#include "scoring/ParsimonyClass.h"
#include "search/HeuristicSearchClass.h"
#include "tree/OwnedTreeList.h"
#include "util/RandomDraws.h"
#include "util/ProgressLine.h"
#include "util/StopRequest.h"
#include "util/TaskProgress.h"

namespace {

// Standard output set aside while a decay search runs.
class NullBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

class MutedConsole {
 public:
  MutedConsole() : old_(std::cout.rdbuf(&null_)) {}
  ~MutedConsole() {
    std::cout.rdbuf(old_);
    std::cout.clear();
  }
  MutedConsole(const MutedConsole&) = delete;
  MutedConsole& operator=(const MutedConsole&) = delete;

 private:
  NullBuffer null_;
  std::streambuf* old_;
};

// Post-order: the taxa below node n of the consensus into taxa, every
// clade but the root's into clades.
void CladesBelow(const GeneralTree& tree, int n, std::vector<int>& taxa,
                 std::vector<std::vector<int>>& clades) {
  const GeneralTree::Node& node = tree.nodes[static_cast<std::size_t>(n)];
  if (node.children.empty()) {
    taxa.push_back(node.taxon);
    return;
  }
  std::vector<int> below;
  for (int c : node.children) CladesBelow(tree, c, below, clades);
  if (n != 0) clades.push_back(below);
  taxa.insert(taxa.end(), below.begin(), below.end());
}

// The least debt the search finds among the trees without clade; false when
// it finds none (or was stopped).
bool DebtWithout(HeuristicSearchClass& search, const std::vector<int>& clade, DATA* data,
                 float& debt) {
  int* ntaxa = data->GetNTaxa();
  // The run's search released its outgroup at its end.
  search.RestoreLastOutgroup();
  const std::string temp = search.GetTempTreeFile();
  const std::vector<std::vector<int>> kept = search.ConstraintClades();
  const std::vector<std::vector<int>> forbidden = search.ForbiddenClades();
  std::vector<std::vector<int>> forbid = forbidden;
  forbid.push_back(clade);
  search.SetTempTreeFile("");
  search.SetConstraint(kept, forbid);
  OwnedTreeList found(*search.GetMaxTrees(), *ntaxa);
  int nfound = 0;
  {
    MutedConsole muted;
    search.HeuristicSearch(data, found, nfound);
  }
  search.SetConstraint(kept, forbidden);
  search.SetTempTreeFile(temp);
  search.RestoreLastOutgroup();
  if (nfound < 1 || StopRequested()) return false;
  debt = search.LastBestDebt();
  return true;
}

// One decay search as the bytes of its debt (none when it found no tree,
// was stopped, or a stop came before it began).
std::string SearchWithout(HeuristicSearchClass& search, const std::vector<int>& clade, DATA* data) {
  float without = 0;
  if (StopRequested() || !DebtWithout(search, clade, data, without)) return std::string();
  return std::string(reinterpret_cast<const char*>(&without), sizeof without);
}

}  // namespace

CladeSupport DecaySupport(RunRecord& run, NODE** trees, int count, bool& lost) {
  lost = false;
  CladeSupport support;
  support.kind = CladeSupport::Kind::kDecay;
  DATA* data = run.data.get();
  int* ntaxa = data->GetNTaxa();
  if (count < 1) return support;
  const ConsensusTrees consensus = MakeConsensus(trees, count, ntaxa);
  std::vector<std::vector<int>> clades;
  std::vector<int> all;
  if (!consensus.strict.nodes.empty()) CladesBelow(consensus.strict, 0, all, clades);
  ParsimonyClass parsimony;
  const float best = ScoreTreeCopy(trees[1], data, parsimony).total;

  // Which clades get a search: without strata a clade of all taxa but one
  // is the side of a tip's branch, which every tree has.
  for (std::vector<int>& clade : clades) std::sort(clade.begin(), clade.end());
  std::vector<std::size_t> measured;
  for (std::size_t k = 0; k < clades.size(); ++k)
    if (data->has_strat || static_cast<int>(clades[k].size()) < *ntaxa - 1) measured.push_back(k);
  const int tasks = static_cast<int>(measured.size());
  // The searches are independent (each seeds its draws afresh): on worker
  // processes they give what they give one after the other here.
  const int jobs =
      run.options != nullptr && run.options->jobs > 0 ? run.options->jobs : LocalCores();
  const int workers = jobs < tasks ? jobs : tasks;
  const TaskPool::Task search_one = [&](int task) {
    return SearchWithout(*run.search, clades[measured[static_cast<std::size_t>(task - 1)]], data);
  };

  std::cout << "\n\tDecay (Bremer) support of the " << clades.size()
            << " clades of the strict consensus: the least debt of a tree without the clade, "
               "less the best debt "
            << best << " (one search a clade)\n"
            << "\tClade\tDecay\tDebt without it\tTaxa\n"
            << std::flush;
  std::unique_ptr<TaskPool> pool;
  // A process of an MPI job forks no workers: the searches run on its
  // ranks, which are told the clades (one rank runs them all).
  const bool on_ranks = parallel::UnderMpi();
  if (on_ranks) {
    std::vector<std::vector<int>> searched;
    for (std::size_t k : measured) searched.push_back(clades[k]);
    rank_orders::OrderDecaySearches(searched);
    pool = std::make_unique<RankPool>(tasks, search_one);
  } else if (workers > 1) {
    // No thread of the run's own may be running when the workers are
    // forked; each worker makes its draws on its own thread.
    random_draws::StopDrawsAhead();
    const int threads_before = random_draws::DrawThreads();
    random_draws::SetDrawThreads(1);
    auto local = std::make_unique<WorkerPool>(workers, tasks, search_one);
    random_draws::SetDrawThreads(threads_before);
    if (local->Workers() > 0) pool = std::move(local);
  }
  std::vector<std::size_t> lost_clades;
  // The rows go to the transcript as the searches end; the line of done,
  // elapsed and left goes beside them only where the transcript is not on
  // the same terminal (as the search's own progress line).
  const TaskProgress progress(
      "Decay searches", run.options != nullptr &&
                            ProgressWanted(run.options->progress, run.options->no_progress));
  int task = 0;
  for (std::size_t k = 0; k < clades.size(); ++k) {
    const std::vector<int>& clade = clades[k];
    CladeSupport::Clade row;
    row.taxa = clade;
    row.value = -1;
    std::string bytes;
    const bool measured_now = task < tasks && measured[static_cast<std::size_t>(task)] == k;
    if (measured_now) {
      ++task;
      if (pool != nullptr) {
        const TaskPool::Result got = pool->Take(task, bytes);
        if (got != TaskPool::Result::kDone) bytes.clear();
        if (got == TaskPool::Result::kLost) lost_clades.push_back(k + 1);
      } else {
        bytes = search_one(task);
      }
    }
    float without = 0;
    const bool found = bytes.size() == sizeof without;
    if (found) {
      std::memcpy(&without, bytes.data(), sizeof without);
      row.value = without - best;
    }
    std::cout << "\t" << k + 1 << "\t";
    if (found)
      std::cout << row.value << "\t" << without;
    else
      std::cout << "-\t-";
    std::cout << "\t";
    for (std::size_t i = 0; i < clade.size(); ++i)
      std::cout << (i > 0 ? " " : "") << data->taxon_labels[clade[i]];
    std::cout << "\n" << std::flush;
    support.clades.push_back(row);
    if (measured_now) progress.Show(task, tasks);
  }
  if (!lost_clades.empty()) {
    lost = true;
    const bool one = lost_clades.size() == 1;
    std::cout << "\t***\tThe decay " << (one ? "search of clade" : "searches of clades");
    for (std::size_t i = 0; i < lost_clades.size(); ++i)
      std::cout << (i > 0 ? ", " : " ") << lost_clades[i];
    std::cout << (one ? " was lost with its " : " were lost with their ")
              << (on_ranks ? "MPI rank" : "worker process") << ": "
              << (one ? "its decay is" : "their decay is") << " not measured (-)\n"
              << std::flush;
  }
  return support;
}

void ServeDecaySupport(RunRecord& run, const std::vector<std::vector<int>>& clades) {
  ServeRankTasks(static_cast<int>(clades.size()), [&](int task) {
    return SearchWithout(*run.search, clades[static_cast<std::size_t>(task - 1)], run.data.get());
  });
}
