// The parsimony ratchet (Nixon 1999) after a replicate's swapping: each
// iteration doubles the weights of a random half of the included
// morphological characters, swaps to a local optimum under those weights,
// puts the weights back exactly and swaps again under the real ones. The
// tree of the lowest real debt found is kept; the next iteration starts
// from the last real optimum when it is as good as the kept tree, from the
// kept tree otherwise. When a debt below the island's was found the
// replicate ends by swapping the kept tree's island with the full channel;
// otherwise the island the swap had made is put back. Either way it is
// closed as any replicate's island.
//
// The stratigraphic character is never perturbed: every step scores the
// total debt, ancestors included, only with other morphological weights.
// Under perturbed weights nothing is compared with the stored optimal trees
// and no debt can become the best (best_debt is put below every debt), so
// the stored trees and the island records are left as they are; each
// ratchet swap keeps one tree (channel 1).
//
// The draws: which characters are doubled comes from a generator of its
// own (SplitMix64, seeded from the search's seed, the replicate and the
// iteration), so the ratchet takes nothing from the search's stream of
// random draws beyond what its swaps take, as every swap does (the
// ancestor search's addition sequences, drawn in the order the swap asks
// for them). The stream, and the second thread that walks it ahead, stay as
// they would be for those swaps: the same run for every --threads.
//
// The fast paths that depend on the weights: the rooting screen holds
// under every weighting the ratchet makes when it holds with every
// morphological weight doubled (whole weights stay whole and the bound of
// the debt is largest then), so it is turned off for the search when that
// fails (PrepareRatchet); the exact bound of the ancestor walks is made
// again for each weighting; the others read the weights when they run.
#include <cstdint>
#include <iostream>
#include <limits>
#include <vector>

#include "data/DATA.h"
#include "search/HeuristicSearchClass.h"
#include "tree/OwnedTreeList.h"
#include "tree/Reroot.h"
#include "tree/TreeStore.h"

namespace {

uint64_t SplitMix64(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// The included morphological characters the scoring counts.
std::vector<int> PerturbableCharacters(DATA* data) {
  std::vector<int> chrs;
  for (const ClassedChr& e : data->Classes().Chosen(ChrChoice::kScored))
    if (e.cls != ChrClass::kStratigraphic) chrs.push_back(e.chr);
  return chrs;
}

// Puts every weight back as it was when made, whichever way the scope is
// left.
class RealWeights {
 public:
  explicit RealWeights(DATA* data) : data_(data) {
    const int n = *data->GetNChrs();
    saved_.assign(data->GetChrWeight(0), data->GetChrWeight(0) + n + 1);
  }
  ~RealWeights() { Restore(); }
  RealWeights(const RealWeights&) = delete;
  RealWeights& operator=(const RealWeights&) = delete;
  void Restore() {
    for (size_t c = 0; c < saved_.size(); ++c) data_->SetChrWeight(static_cast<int>(c), saved_[c]);
  }

 private:
  DATA* data_;
  std::vector<float> saved_;
};

}  // namespace

void HeuristicSearchClass::SetRatchetIterations(int n) { ratchet_iterations = n > 0 ? n : 0; }

void HeuristicSearchClass::PrepareRatchet(DATA* data) {
  if (ratchet_iterations <= 0 || !rooting_screen) return;
  bool holds = false;
  {
    RealWeights real(data);
    for (int c : PerturbableCharacters(data)) data->SetChrWeight(c, 2.0f * *data->GetChrWeight(c));
    holds = RootingScreenHolds(data);
  }
  if (holds) return;
  rooting_screen = false;
  screen_all_rootings = false;
  known_rooting_debt = false;
  decide_ceiling_early = false;
}

int HeuristicSearchClass::PerturbWeights(DATA* data, int iteration) {
  std::vector<int> chrs = PerturbableCharacters(data);
  const unsigned int base = seed_set ? seed : clock_seed;
  uint64_t state = (static_cast<uint64_t>(base) << 32) ^
                   (static_cast<uint64_t>(current_rep) << 16) ^ static_cast<uint64_t>(iteration);
  const size_t half = chrs.size() / 2 > 0 ? chrs.size() / 2 : chrs.size();
  // The first half of a partial Fisher-Yates shuffle.
  for (size_t i = 0; i < half; ++i) {
    const size_t j = i + static_cast<size_t>(SplitMix64(state) % (chrs.size() - i));
    std::swap(chrs[i], chrs[j]);
    data->SetChrWeight(chrs[i], 2.0f * *data->GetChrWeight(chrs[i]));
  }
  return static_cast<int>(half);
}

void HeuristicSearchClass::SwapFrom(NODE* tree, DATA* data, int& ntrees, bool compare_stored) {
  hit_optimal = false;
  island_size = 1;
  swap_index = 0;
  CopyTree(tree, island_trees[1], ntaxa);
  island_debt = parsimony.TotalDebt(GetRoot(island_trees[1], ntaxa), data);
  TableCube(island_trees[1], ntrees + 1);
  cube_stack[ntrees + 1][0][0] = true;
  if (compare_stored && HitStoredOptimal(cube_stack[ntrees + 1], ntrees)) {
    std::cout << "\t*** Ratchet tree identical to a previous optimal tree\n";
    return;
  }
  SingleHeuristicSearch(data, ntrees);
}

void HeuristicSearchClass::RatchetReplicate(DATA* data, int& ntrees, bool resumed) {
  const int n = *ntaxa;
  // What the iterations carry from one to the next lives in the search
  // (ratchet_*), so that a checkpoint between two iterations holds it; a
  // resumed run has put it back already.
  if (!resumed) {
    // The island as the swap left it, put back when the ratchet finds no
    // lower debt.
    ratchet_before_size = island_size;
    ratchet_before_debt = island_debt;
    ratchet_before.Reset(island_size, n);
    ratchet_before_marked.assign(static_cast<size_t>(island_size) + 1, 0);
    for (int k = 1; k <= island_size; ++k) {
      CopyTree(island_trees[k], ratchet_before[k], ntaxa);
      ratchet_before_marked[static_cast<size_t>(k)] = cube_stack[ntrees + k][0][0] ? 1 : 0;
    }
    ratchet_kept.Reset(n);
    ratchet_current.Reset(n);
    CopyTree(island_trees[1], ratchet_kept, ntaxa);
    CopyTree(island_trees[1], ratchet_current, ntaxa);
    ratchet_kept_debt = island_debt;
    ratchet_next = 1;
  }
  NODE* kept = ratchet_kept;
  NODE* current = ratchet_current;
  float& kept_debt = ratchet_kept_debt;
  const int island_trees_before = ratchet_before_size;
  const float island_debt_before = ratchet_before_debt;
  const int full_channel = channel;
  const int morph = static_cast<int>(PerturbableCharacters(data).size());
  channel = 1;
  for (int& it = ratchet_next; it <= ratchet_iterations && !CutShort(); ++it) {
    // Between two iterations the ratchet can be taken up again exactly.
    if (!checkpoint_file.empty()) CheckpointWithinReplicate(ntrees, true);
    float perturbed_debt = 0.0f;
    {
      RealWeights real(data);
      const int doubled = PerturbWeights(data, it);
      PrepareWalkBound(data);
      std::cout << "\tRatchet " << it << " of " << ratchet_iterations << ": " << doubled << " of "
                << morph << " characters weighted double\n";
      const float best = best_debt;
      best_debt = -std::numeric_limits<float>::infinity();
      stored_hidden = true;
      SwapFrom(current, data, ntrees, false);
      stored_hidden = false;
      best_debt = best;
      CopyTree(island_trees[1], current, ntaxa);
      perturbed_debt = island_debt;
    }
    PrepareWalkBound(data);
    if (rep_cut_short) break;
    std::cout << "\tRatchet " << it << " of " << ratchet_iterations << ": length " << perturbed_debt
              << " with them; swapping under the real weights\n";
    SwapFrom(current, data, ntrees, true);
    if (hit_optimal || (rep_cut_short && island_debt < kept_debt)) {
      // Cut short under the real weights below every tree kept so far: the
      // island reached is closed as it stands, as a stopped swap's island
      // is (the best debt already counts its trees; putting back a kept
      // island above it would leave the run with no optimal tree).
      channel = full_channel;
      ratchet_next = 0;
      return;
    }
    if (rep_cut_short) break;
    // A tie moves the next iteration on; only a lower debt is kept.
    if (island_debt < kept_debt) {
      kept_debt = island_debt;
      CopyTree(island_trees[1], kept, ntaxa);
    }
    CopyTree(island_debt <= kept_debt ? island_trees[1] : kept, current, ntaxa);
  }
  channel = full_channel;
  ratchet_next = 0;
  if (kept_debt < island_debt_before && !rep_cut_short) {
    std::cout << "\tRatchet done: swapping the island of the kept tree of length " << kept_debt
              << "\n";
    SwapFrom(kept, data, ntrees, true);
    return;
  }
  swap_index = 0;
  if (kept_debt < island_debt_before) {
    // Cut short after a lower debt: closed as it stands, the kept tree alone.
    island_size = 1;
    island_debt = kept_debt;
    CopyTree(kept, island_trees[1], ntaxa);
    TableCube(island_trees[1], ntrees + 1);
    cube_stack[ntrees + 1][0][0] = true;
    return;
  }
  if (!rep_cut_short)
    std::cout << "\tRatchet done: nothing below length " << island_debt_before
              << "; the island stays\n";
  island_size = island_trees_before;
  island_debt = island_debt_before;
  for (int k = 1; k <= island_size; ++k) {
    CopyTree(ratchet_before[k], island_trees[k], ntaxa);
    TableCube(island_trees[k], ntrees + k);
    cube_stack[ntrees + k][0][0] = ratchet_before_marked[static_cast<size_t>(k)] != 0;
  }
}
