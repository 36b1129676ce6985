#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <iostream>
#include <memory>

#include "data/DATA.h"
#include "output/WriteNexus.h"
#include "search/AdditionSequence.h"
#include "search/Checkpoint.h"
#include "search/HeuristicSearchClass.h"
#include "search/IslandTable.h"
#include "search/SearchConstraint.h"
#include "search/TiedAssignments.h"
#include "tree/Cube.h"
#include "tree/Reroot.h"
#include "tree/TreeStore.h"
#include "util/Alloc.h"
#include "util/CoutTee.h"
#include "util/ProgressLine.h"
#include "util/RandomDraws.h"

namespace {

// Working storage above this many bytes is announced before it is made.
constexpr long double kStorageWorthSaying = 1024.0L * 1024 * 1024;

}  // namespace

void HeuristicSearchClass::AllocateWorkingStorage(DATA* data) {
  ReleaseWorkingStorage();
  const int n = *ntaxa;

  // Island records grow as replicates are recorded (AddIslandRecord).
  n_islands = 0;

  // The island buffer holds indexes 1..channel; the usual max_trees+1 list
  // (max_trees+2 trees) covers the default channel of max_trees, and a larger
  // channel gets a list that reaches it.
  const int island_list_size = (channel > max_trees ? channel : max_trees) + 1;
  const int island_limit = channel > 0 ? channel : max_trees;
  int cube_stack_size = max_trees + island_limit;
  if (cube_stack_size < 2 * max_trees) cube_stack_size = 2 * max_trees;
  // The island list and the clade tables together (each alone is checked
  // when it is made), counted as their makers count them: a smaller count
  // let a setting such as CHANNEL=1000000 pass here, make the island list
  // and only then be refused, gigabytes and seconds later, by the tables.
  const long double storage =
      CubeMemory(cube_stack_size, 2 * n, n + 1, sizeof(bool)) + TreeListMemory(island_list_size, n);
  // What a large setting costs is said before it is asked for.
  if (storage > kStorageWorthSaying)
    std::cout << "\tThe search's tree buffers (MAXTREES " << max_trees << ", CHANNEL "
              << island_limit << ") take about " << static_cast<long long>(storage / (1024 * 1024))
              << " MiB of memory\n"
              << std::flush;
  RequireMemory(storage);
  island_trees.Reset(island_list_size, n);

  swap_tree.Reset(n);
  clade_tree.Reset(n);
  prune_tree.Reset(n);
  if (data->has_strat) rooting_tree.Reset(n);

  // Cube ntrees+k tables island tree k, with ntrees at most max_trees-1 and
  // k at most channel: max_trees+channel cubes reach the highest index. With
  // the usual channel of max_trees that is 2*max_trees.
  cube_stack.Reset(cube_stack_size, 2 * n, n + 1);
  work_cube.Reset(2 * n, n + 1);
  addition_sequence.Reset(n + 1);
}

void HeuristicSearchClass::ReleaseWorkingStorage() {
  island_trees.Release();
  swap_tree.Release();
  clade_tree.Release();
  prune_tree.Release();
  rooting_tree.Release();
  cube_stack.Release();
  work_cube.Release();
  addition_sequence.Release();
  ratchet_kept.Release();
  ratchet_current.Release();
  ratchet_before.Release();
  ratchet_next = 0;
  islands.clear();
  rooting_screen = false;
  cube_hash.clear();
  n_islands = 0;
}

bool HeuristicSearchClass::MakeStartTree(DATA* data) {
  NODE* tree = island_trees[1];
  // Replicates past the end of the start tree list (a replicate count set
  // after the start trees) build their start tree by stepwise addition.
  bool given = start_trees != nullptr && current_rep <= n_start_trees;
  if (given) {
    CopyTree(start_trees[current_rep], tree, ntaxa);
    // A given start tree that breaks a constraint clade would put a tree
    // the search may not judge into the island.
    if (constraint != nullptr && !constraint->KeptAsSplits(GetRoot(tree, ntaxa), data->has_strat)) {
      std::cout << "\t***\tStart tree " << current_rep
                << " breaks a clade of the constraint: this replicate starts from stepwise "
                   "addition instead\n";
      given = false;
    }
  }
  if (!given) {
    PutRandomAdditionSequence(addition_sequence, ntaxa);
    if (!GetStepwiseAdditionTree(tree, addition_sequence, data, constraint.get())) return false;
  }
  Reroot(tree, &tree[root_taxon], ntaxa);
  return constraint == nullptr || RootStartTreeInConstraint(data);
}

bool HeuristicSearchClass::RootStartTreeInConstraint(DATA* data) {
  NODE* tree = island_trees[1];
  if (!constraint->KeptAsSplits(GetRoot(tree, ntaxa), data->has_strat)) {
    std::cout << "\t***\tThe start tree breaks the constraint (its clades cannot all be kept "
                 "and avoided at once): the search stops\n";
    return false;
  }
  // Without strata only the branches count; with them the start tree is
  // the island's first tree as it is rooted.
  if (!data->has_strat || constraint->KeptAtRooting(tree, GetRoot(tree, ntaxa)->index)) return true;
  int slot = 0;
  while (NextRootingSlot(tree, slot)) {
    if (!constraint->KeptAtRooting(tree, slot)) continue;
    if (RootingAt(tree, slot) == nullptr) continue;
    CopyTree(rooting_tree, tree, ntaxa);
    return true;
  }
  std::cout << "\t***\tNo rooting of the start tree that the outgroup admits keeps every clade "
               "of the constraint: the search stops\n";
  return false;
}

void HeuristicSearchClass::CheckStartTree(DATA* data, int& ntrees) {
  if (!data->has_strat) {
    HitStoredOptimal(cube_stack[ntrees + 1], ntrees);
    return;
  }

  CopyTree(island_trees[1], swap_tree, ntaxa);
  if (single_outgroup) {
    AddTreeToCube(swap_tree, work_cube, ntaxa);
    if (HitStoredOptimal(work_cube, ntrees)) return;
    // Island tree 1 already stands for this topology.
    topology_stored = true;
    SearchAncestors(swap_tree, GetRoot(swap_tree, ntaxa), data, ntrees);
    return;
  }

  // Every admissible rooting of the start tree gets its own ancestor search.
  int slot = 0;
  while (NODE* rooting = NextAdmissibleRooting(swap_tree, slot)) {
    if (constraint != nullptr && !constraint->KeptBy(GetRoot(rooting, ntaxa))) continue;
    AddTreeToCube(rooting, work_cube, ntaxa);
    if (HitStoredOptimal(work_cube, ntrees)) return;
    topology_stored = false;
    SearchAncestors(rooting, GetRoot(rooting, ntaxa), data, ntrees);
  }
}

void HeuristicSearchClass::CloseIsland(DATA* data, NODE** optimal, int& ntrees) {
  if (best_debt > island_debt) {
    DiscardOptimalTrees(ntrees);
    best_debt = island_debt;
  }

  if (island_debt != best_debt) {
    std::cout << "\t*** Unoptimal Island found with " << island_size << " trees of length "
              << island_debt << "\n";
    for (int r = 1; r <= n_islands; r++) {
      if (islands[r].debt == island_debt && islands[r].ntrees == island_size) {
        islands[r].hits++;
        return;
      }
    }
    ISLAND& rec = AddIslandRecord();
    rec.first = -1;
    rec.last = -1;
    rec.hits = 1;
    rec.debt = island_debt;
    rec.ntrees = island_size;
    rec.ntops = CountTopologies(island_trees, &island_size, ntaxa);
    return;
  }

  ISLAND& rec = AddIslandRecord();
  rec.first = ntrees + 1;
  rec.last = ntrees + island_size;
  rec.ntrees = island_size;
  rec.ntops = CountTopologies(island_trees, &island_size, ntaxa);
  rec.hits = 1;
  rec.debt = island_debt;

  // Trees past the limit are dropped; the record keeps the island's range.
  for (int k = 1; k <= island_size && ntrees < max_trees - 1; k++) {
    ntrees++;
    TableCube(island_trees[k], ntrees);
    bool** cube = cube_stack[ntrees];
    cube[0][0] = true;
    for (int j = ntrees - 1; j >= 1; j--) {
      if (cube_stack[j][0][0] && CompareCubes(cube, cube_stack[j], ntaxa)) {
        cube[0][0] = false;
        break;
      }
    }
    CopyTree(island_trees[k], optimal[ntrees], ntaxa);
  }

  if (temp_tree_file.empty()) return;
  temp_written = true;
  WriteNexus writer;
  writer.WriteNexusTreeFile(optimal, &ntrees, ntaxa, data->taxon_labels, temp_tree_file.c_str());
}

void HeuristicSearchClass::HeuristicSearch(DATA* data, NODE** optimal, int& ntrees) {
  ntrees = 0;
  // A tree needs two taxa; the analysis run refuses smaller matrices before
  // it gets here.
  if (data == nullptr || optimal == nullptr || ntaxa == nullptr || *ntaxa < 2) return;

  // A resumed run takes its seed (also one the clock gave) and its place
  // from the checkpoint.
  CheckpointState resumed;
  if (!checkpoint_file.empty() || !resume_file.empty())
    checkpoint_settings = CheckpointSettings(data);
  if (!resume_file.empty()) LoadCheckpoint(resumed);
  seed_from_clock = !seed_set;
  if (seed_set) {
    random_draws::SeedSearchDraws(seed);
  } else {
    clock_seed = resume_file.empty() ? static_cast<unsigned int>(time(nullptr)) : resumed.seed;
    random_draws::SeedSearchDraws(clock_seed);
  }

  std::cout << "\n\n***********************************************\nBeginning Heuristic Search ("
            << search_reps << " RandSeqAdd reps";
  if (data->has_strat && anc_search_type) {
    std::cout << ", " << anc_search_reps << " AncSearch reps)\n";
  } else if (data->has_strat) {
    std::cout << ", Exhaustive AncSearch)\n";
  } else {
    std::cout << ")\n";
  }
  // Without SEED the run could not be repeated unless the clock's seed is
  // known.
  if (seed_from_clock && search_reps > 0)
    std::cout << "\tSEED was not given: the seed drawn from the clock is " << clock_seed
              << " (SEED=" << clock_seed << "; or --seed " << clock_seed
              << " repeats this search)\n";

  if (channel == 0) channel = max_trees;
  AllocateWorkingStorage(data);
  initializeOutgroup(data);
  CheckQuickMorphSign(data);
  tied_debts = TiedAssignmentShortcutEnabled() && EveryAssignmentScoresAlike(data);
  PrepareFastPaths(data);
  PrepareRatchet(data);

  current_rep = 0;
  rep_cut_short = false;
  bool nothing_to_search = false;
  if (constraint != nullptr)
    constraint->SetRootTaxon(data->has_strat && single_outgroup ? root_taxon : 0);
  // A single outgroup taxon roots every tree with strata: it cannot stand
  // inside a clade.
  if (constraint != nullptr && data->has_strat && single_outgroup &&
      constraint->Holds(root_taxon)) {
    std::cout << "\t***\tThe outgroup taxon " << data->taxon_labels[root_taxon]
              << " stands inside a clade of the constraint, so no tree rooted on it keeps the "
                 "constraint: nothing is searched\n";
    nothing_to_search = true;
  }
  temp_written = false;
  // With a checkpoint the replicates' lines are kept for it.
  CoutTee transcript(!checkpoint_file.empty());
  std::unique_ptr<ProgressLine> progress_line;
  if (show_progress) progress_line = std::make_unique<ProgressLine>(std::cerr, isatty(2) == 1);
  progress = progress_line.get();
  if (!checkpoint_file.empty()) {
    checkpoint_optimal = optimal;
    checkpoint_tee = &transcript;
  }
  // A resumed run takes the hit count up where it was.
  StartHitCount();
  if (!resume_file.empty()) RestoreCheckpoint(resumed, data, optimal, ntrees, transcript.Unkept());
  // Resumed within a replicate: its island goes on being swapped from the
  // next of its trees, and the replicate ends as in the loop below.
  if (!resume_file.empty() && resumed.within_rep)
    FinishReplicate(data, optimal, ntrees, resumed.ratchet_next > 0);
  while (!nothing_to_search && !EnoughHits() && current_rep < search_reps && !StopRequested()) {
    if (!checkpoint_file.empty()) SaveCheckpoint(ntrees, false);
    current_rep++;
    hit_optimal = false;
    island_size = 1;
    swap_index = 0;

    if (!MakeStartTree(data)) {
      // Stopped during the stepwise addition: this replicate has no start
      // tree and ends before its first line; the stored trees stay.
      rep_cut_short = true;
      break;
    }
    island_debt = parsimony.TotalDebt(GetRoot(island_trees[1], ntaxa), data);
    TableCube(island_trees[1], ntrees + 1);
    cube_stack[ntrees + 1][0][0] = true;
    if (current_rep == 1) best_debt = island_debt;

    std::cout << "\nAddSeqRep " << current_rep << " of " << search_reps << "\t" << ntrees
              << " optimal trees\t" << best_debt << " total debt\n"
              << std::flush;  // progress shows at once, also through a pipe or a log file
    if (progress != nullptr) ReportProgress();

    CheckStartTree(data, ntrees);
    if (hit_optimal) {
      std::cout << "\t*** Random Addition Topology was identical to one previously found\n";
      continue;
    }

    std::cout << "\tBeginning search with " << island_size << " tree(s) of length " << island_debt
              << "\n"
              << std::flush;
    FinishReplicate(data, optimal, ntrees);
  }
  // The search draws nothing more: a second thread making draws ends here,
  // also after a stop request.
  random_draws::StopDrawsAhead();
  // A replicate cut short is searched again by a resumed run.
  if (!checkpoint_file.empty() && !rep_cut_short) SaveCheckpoint(ntrees, false);
  checkpoint_optimal = nullptr;
  checkpoint_tee = nullptr;
  progress = nullptr;
  progress_line.reset();
  if (StopRequested()) {
    ReportSearchStop(rep_cut_short ? current_rep - 1 : current_rep, search_reps, n_islands > 0,
                     temp_tree_file.c_str());
  }

  PrintIslandData();
  PrintHits();
#ifdef MORVAKINE_COUNT_TREES
  // Benchmark builds report how many candidate trees the search judged.
  std::cout << "\tCandidate trees judged: " << trees_judged << "\n";
  std::cout << "\tAncestor walk subtrees cut: " << walk_cuts << "\n";
  std::cout << "\tAncestor walk nodes: " << walk_nodes << "\n";
#endif
  ReleaseWorkingStorage();
  outgroup.Release();
}

void HeuristicSearchClass::FinishReplicate(DATA* data, NODE** optimal, int& ntrees,
                                           bool ratchet_resumed) {
  if (!ratchet_resumed) {
    SingleHeuristicSearch(data, ntrees);
    if (hit_optimal) return;
  }
  if (ratchet_iterations > 0 && !rep_cut_short) {
    in_ratchet = true;
    RatchetReplicate(data, ntrees, ratchet_resumed);
    in_ratchet = false;
    if (hit_optimal) return;
  }
  if (fuse_trees && !rep_cut_short) {
    in_fusing = true;
    FuseReplicate(data, optimal, ntrees);
    in_fusing = false;
    if (hit_optimal) return;
  }
  CloseIsland(data, optimal, ntrees);
}

void HeuristicSearchClass::PrintIslandData() {
  last_islands.clear();
  for (int i = 1; i <= n_islands; i++) last_islands.push_back(islands[i]);
  last_best_debt = best_debt;
  PrintIslandTable(last_islands, best_debt);
}
