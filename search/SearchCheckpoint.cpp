/*
 * Moves the state of a running search into a CheckpointState and back, so that a later run can go
 * on from the same replicate, island tree and random draw. HeuristicSearch first has
 * CheckpointSettings describe the run, and that text goes both into saved states and to the
 * matching read on resuming. LoadCheckpoint comes before the working storage is made;
 * RestoreCheckpoint comes after it, and after the draws are seeded, because it fills the one and
 * advances the other. Trees travel as slot vectors, and their cubes are tabled anew, with only the
 * mark in cube[0][0] taken from the state.
 */
#include <unistd.h>

#include <iostream>
#include <sstream>

#include "data/DATA.h"
#include "output/SafeFile.h"
#include "output/WriteNexus.h"
#include "search/Checkpoint.h"
#include "search/HeuristicSearchClass.h"
#include "util/CoutTee.h"
#include "util/ProgressLine.h"
#include "util/RandomDraws.h"
#include "util/RunAbort.h"

// Checkpoints of the replicate loop and its progress line; the file itself
// is Checkpoint.cpp's.

void HeuristicSearchClass::SetCheckpoint(const std::string& save, const std::string& resume,
                                         const std::string& input_fingerprint) {
  // The two names work apart: an empty save name means no checkpoint is written, an empty resume
  // name means the search starts afresh.
  checkpoint_file = save;
  resume_file = resume;
  input_print = input_fingerprint;
}

// Needs progress to be set; HeuristicSearch tests it before calling. From replicate 1 on best_debt
// has a value, since that replicate's start tree sets it before the first report.
void HeuristicSearchClass::ReportProgress() {
  ProgressFigures f;
  f.rep = current_rep;
  f.reps = search_reps;
  f.best_known = current_rep >= 1;
  f.best_debt = best_debt;
  f.judged = trees_judged;
  f.hits = hits;
  f.hits_wanted = hits_wanted;
  progress->Report(f);
}

// Called before HeuristicSearch replaces a channel of 0 by max_trees, so the replacement is
// written out here: with max_trees 100, channel 0 and channel 100 give the same line.
std::string HeuristicSearchClass::CheckpointSettings(DATA* data, bool independent) {
  const int n = *ntaxa;
  std::ostringstream s;
  s << "taxa " << n << "\n";
  s << "characters " << *data->GetNChrs() << "\n";
  s << "stratigraphy " << (data->has_strat ? "yes" : "no") << "\n";
  s << "replicates " << search_reps << "\n";
  s << "maxtrees " << max_trees << "\n";
  s << "channel " << (channel == 0 ? max_trees : channel) << "\n";
  s << "ancestor search " << (anc_search_type ? "heuristic" : "exhaustive") << "\n";
  s << "ancestor search replicates " << anc_search_reps << "\n";
  s << "savings method " << (max_savings_method ? "heuristic" : "exhaustive") << "\n";
  // A clock seed is named only as such, because its value differs from run to run; the value
  // itself travels in state.seed.
  if (seed_set)
    s << "seed " << seed << "\n";
  else
    s << "seed from the clock\n";
  s << "outgroup";
  if (outgroup != nullptr)
    for (int t = 1; t <= n; ++t)
      if (outgroup[t]) s << " " << t;
  s << "\n";
  // One running print covers all start trees, each call taking up the last result. The space after
  // each number keeps slots 1, 12 apart from 11, 2.
  uint64_t trees = TextPrint("");
  for (int k = 1; k <= n_start_trees && start_trees != nullptr; ++k)
    for (int v : TreeSlots(start_trees[k], n)) trees = TextPrint(std::to_string(v) + " ", trees);
  // Without std::dec the numbers written after this, such as the hits, would come out in
  // hexadecimal.
  s << "start trees " << n_start_trees << " " << std::hex << trees << std::dec << "\n";
  s << "intermediate tree file " << temp_tree_file << "\n";
  s << "swap "
    << (swap_moves == SwapMoves::kTbr   ? "tbr"
        : swap_moves == SwapMoves::kSpr ? "spr"
                                        : "rerooting")
    << "\n";
  s << "hits " << hits_wanted << "\n";
  s << "ratchet " << ratchet_iterations << "\n";
  s << "fuse " << (fuse_trees ? "yes" : "no") << "\n";
  s << "independent replicates " << (independent ? "yes" : "no") << "\n";
  return s.str();
}

namespace {

// The working trees a checkpoint keeps, in its order.
std::vector<NODE*> WorkingTrees(OwnedTreeList& island_trees, NODE* swap, NODE* clade, NODE* prune,
                                NODE* rooting) {
  // Saving and restoring both take the list from here, so position k means the same tree in each.
  // The rooting tree is made only with strata, hence four trees or five.
  std::vector<NODE*> trees{island_trees[1], swap, clade, prune};
  if (rooting != nullptr) trees.push_back(rooting);
  return trees;
}

}  // namespace

// The bounds follow from how the search fills its lists. CloseIsland stores at most max_trees - 1
// trees, so with max_trees 100 a state of 99 trees passes and one of 100 does not; it also adds at
// most one island record per replicate.
void HeuristicSearchClass::LoadCheckpoint(CheckpointState& state) {
  ReadMatchingCheckpoint(resume_file, input_print, checkpoint_settings, state);
  // Anything past these is a file changed by hand with its sum made again.
  const bool fits = state.ntaxa == *ntaxa && state.rep <= search_reps &&
                    state.trees.size() < static_cast<size_t>(max_trees) &&
                    state.islands.size() <= static_cast<size_t>(state.rep);
  if (!fits) RefuseCheckpoint(resume_file, "it is damaged (its counts do not fit its settings)");
}

void HeuristicSearchClass::RestoreCheckpoint(const CheckpointState& state, DATA* data,
                                             NODE** optimal, int& ntrees, std::ostream& unkept) {
  const int n = *ntaxa;
  for (size_t k = 0; k < state.trees.size(); ++k) {
    // The state counts trees from 0, the search from 1.
    const int slot = static_cast<int>(k) + 1;
    if (!SlotsToTree(state.trees[k], n, optimal[slot]))
      RefuseCheckpoint(resume_file, "it is damaged (a stored tree is not a tree of this matrix)");
  }
  const std::vector<NODE*> working =
      WorkingTrees(island_trees, swap_tree, clade_tree, prune_tree, rooting_tree);
  // Checked before the loop, which indexes state.working by the length of the other list.
  if (state.working.size() != working.size())
    RefuseCheckpoint(resume_file, "it is damaged (its working trees do not fit its settings)");
  for (size_t k = 0; k < working.size(); ++k)
    if (!SlotsToTree(state.working[k], n, working[k]))
      RefuseCheckpoint(resume_file, "it is damaged (a working tree is not a tree of this matrix)");
  // Within a replicate: its island, which fits the island list and the
  // clade tables above the stored trees.
  const int room = channel > max_trees ? channel : max_trees;
  // Both limits matter: with channel 50 and max_trees 100 the list has room for 100 trees, yet an
  // island of 60 is refused. A swap_index equal to island_size is allowed.
  if (state.within_rep && (state.rep < 1 || state.island_size < 1 || state.island_size > room ||
                           state.island_size > channel || state.swap_index < 0 ||
                           state.swap_index > state.island_size ||
                           state.island.size() != static_cast<size_t>(state.island_size)))
    RefuseCheckpoint(resume_file, "it is damaged (its island does not fit its settings)");
  for (size_t k = 0; k < state.island.size(); ++k)
    if (!SlotsToTree(state.island[k], n, island_trees[static_cast<int>(k) + 1]))
      RefuseCheckpoint(resume_file, "it is damaged (an island tree is not a tree of this matrix)");
  // Between two ratchet iterations: what the next one starts from.
  if (state.ratchet_next > 0) {
    // A ratchet state makes sense only inside a replicate. When it is present, FinishReplicate
    // skips the first swapping and goes straight to the ratchet.
    const size_t before = state.ratchet_before.size();
    if (!state.within_rep || state.ratchet_next > ratchet_iterations ||
        state.ratchet_trees.size() != 2 || before < 1 || before > static_cast<size_t>(room))
      RefuseCheckpoint(resume_file, "it is damaged (its ratchet does not fit its settings)");
    ratchet_kept.Reset(n);
    ratchet_current.Reset(n);
    ratchet_before.Reset(static_cast<int>(before), n);
    // Entry 0 stays unused, so that marks and trees share the indexes 1..before.
    ratchet_before_marked.assign(before + 1, 0);
    bool trees = SlotsToTree(state.ratchet_trees[0], n, ratchet_kept) &&
                 SlotsToTree(state.ratchet_trees[1], n, ratchet_current);
    for (size_t k = 0; k < before; ++k) {
      // After a first failure no further tree is read; the refusal follows the loop.
      trees =
          trees && SlotsToTree(state.ratchet_before[k], n, ratchet_before[static_cast<int>(k) + 1]);
      ratchet_before_marked[k + 1] = state.ratchet_before_marked[k];
    }
    if (!trees)
      RefuseCheckpoint(resume_file, "it is damaged (a ratchet tree is not a tree of this matrix)");
    ratchet_next = state.ratchet_next;
    ratchet_kept_debt = state.ratchet_kept_debt;
    ratchet_before_size = static_cast<int>(before);
    ratchet_before_debt = state.ratchet_before_debt;
  }
  // The replicates' lines, as they were printed (and kept again for the
  // next checkpoint); the line that says the run was resumed is not kept,
  // so that a run resumed twice says it once.
  std::cout << state.transcript << std::flush;
  unkept << "\tResumed from the checkpoint '" << resume_file << "' "
         << (state.within_rep ? "within replicate " : "after replicate ") << state.rep << " of "
         << search_reps << "\n"
         << std::flush;

  ntrees = static_cast<int>(state.trees.size());
  for (int k = 1; k <= ntrees; ++k) {
    TableCube(optimal[k], k);
    // CloseIsland marks a stored tree when no earlier marked one has an equal cube. The mark is
    // set after TableCube, as there, and taken from the state instead of comparing all cubes
    // again.
    cube_stack[k][0][0] = state.marked[k - 1] != 0;
  }
  n_islands = 0;
  for (const ISLAND& r : state.islands) AddIslandRecord() = r;
  if (state.within_rep) {
    island_size = state.island_size;
    swap_index = state.swap_index;
    island_debt = state.island_debt;
    topology_stored = state.topology_stored;
    // FinishReplicate returns without closing the island when this is true, which would lose the
    // restored one.
    hit_optimal = false;
    for (int k = 1; k <= island_size; ++k) {
      // Island cubes stand directly above those of the stored trees: with 7 stored, island tree 3
      // has cube 10.
      TableCube(island_trees[k], ntrees + k);
      cube_stack[ntrees + k][0][0] = state.island_marked[static_cast<size_t>(k) - 1] != 0;
    }
  }
  best_debt = state.best_debt;
  // The replicate loop raises this before it starts a replicate: restored as 4, the next one
  // started is 5, after replicate 4 has been finished if the state lies within it.
  current_rep = state.rep;
  hits = state.hits;
  hits_debt = state.hits_debt;
  hits_counted_rep = state.hits_counted_rep;
  trees_judged = state.trees_judged;
  walk_cuts = state.walk_cuts;
  rootings_screened_out = state.rootings_screened_out;
  // The draws were seeded before this call, so passing over as many as the saved run had taken
  // puts the next draw where that run would have made it.
  random_draws::SkipDraws(state.draws);
  // The intermediate file as the run left it after its last island at the
  // best debt (a run killed later may have rewritten it since).
  temp_written = state.temp_written;
  if (temp_written && !temp_tree_file.empty()) {
    WriteNexus writer;
    writer.WriteNexusTreeFile(optimal, &ntrees, ntaxa, data->taxon_labels, temp_tree_file.c_str());
  }
}

// Offers a checkpoint while an island is being worked on. checkpoint_optimal is null unless a
// checkpoint file was named, and fusing is left out because the state has no fields for it.
void HeuristicSearchClass::CheckpointWithinReplicate(int ntrees, bool between_iterations) {
  // Within a ratchet iteration the weights are perturbed and the stored
  // trees hidden: only between two iterations is the ratchet's state all
  // in ratchet_*.
  if (checkpoint_optimal == nullptr || in_fusing || (in_ratchet && !between_iterations)) return;
  // Saves between replicates restart the interval too: with an interval of 60, a replicate begun
  // with a save at second 100 gets none within it before second 160.
  if (ProgressLine::SteadySeconds() - last_checkpoint < checkpoint_interval) return;
  SaveCheckpoint(ntrees, true);
}

// Needs checkpoint_optimal and checkpoint_tee, which HeuristicSearch sets together. With within
// false the island and ratchet fields are left unfilled.
void HeuristicSearchClass::SaveCheckpoint(int ntrees, bool within) {
  // Taken before the write, so after a failed one CheckpointWithinReplicate also waits the whole
  // interval before trying again.
  last_checkpoint = ProgressLine::SteadySeconds();
  NODE** optimal = checkpoint_optimal;
  CheckpointState state;
  state.input_print = input_print;
  state.settings = checkpoint_settings;
  // A resumed run without a seed of its own seeds its draws from this value, and only then does
  // the count of draws lead to the same place.
  state.seed = seed_set ? seed : clock_seed;
  state.draws = random_draws::DrawsTaken();
  state.rep = current_rep;
  state.ntaxa = *ntaxa;
  state.best_debt = best_debt;
  for (int k = 1; k <= ntrees; ++k) {
    state.trees.push_back(TreeSlots(optimal[k], *ntaxa));
    state.marked.push_back(cube_stack[k][0][0] ? 1 : 0);
  }
  for (int r = 1; r <= n_islands; ++r) state.islands.push_back(islands[r]);
  for (NODE* tree : WorkingTrees(island_trees, swap_tree, clade_tree, prune_tree, rooting_tree))
    state.working.push_back(TreeSlots(tree, *ntaxa));
  state.trees_judged = trees_judged;
  state.walk_cuts = walk_cuts;
  state.rootings_screened_out = rootings_screened_out;
  state.temp_written = temp_written;
  state.hits = hits;
  state.hits_debt = hits_debt;
  state.hits_counted_rep = hits_counted_rep;
  state.within_rep = within;
  if (within) {
    state.island_size = island_size;
    state.swap_index = swap_index;
    state.island_debt = island_debt;
    state.topology_stored = topology_stored;
    for (int k = 1; k <= island_size; ++k) {
      state.island.push_back(TreeSlots(island_trees[k], *ntaxa));
      // ntrees must be the current count of stored trees, since it is the offset at which the
      // island's cubes begin.
      state.island_marked.push_back(cube_stack[ntrees + k][0][0] ? 1 : 0);
    }
  }
  if (within && in_ratchet) {
    state.ratchet_next = ratchet_next;
    state.ratchet_kept_debt = ratchet_kept_debt;
    // The order is fixed: RestoreCheckpoint reads entry 0 as the kept tree and entry 1 as the
    // current one.
    state.ratchet_trees = {TreeSlots(ratchet_kept, *ntaxa), TreeSlots(ratchet_current, *ntaxa)};
    state.ratchet_before_debt = ratchet_before_debt;
    for (int k = 1; k <= ratchet_before_size; ++k) {
      state.ratchet_before.push_back(TreeSlots(ratchet_before[k], *ntaxa));
      state.ratchet_before_marked.push_back(ratchet_before_marked[static_cast<size_t>(k)]);
    }
  }
  state.transcript = checkpoint_tee->Kept();
  std::string reason;
  if (WriteCheckpoint(checkpoint_file, state, reason)) return;
  // Said on standard error, so that the transcript stays the run's own; the
  // search goes on, and the earlier checkpoint stays as it was.
  std::cerr << "morvakine: the checkpoint '" << checkpoint_file
            << "' could not be written: " << reason << std::endl;
}
