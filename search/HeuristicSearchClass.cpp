#include "search/HeuristicSearchClass.h"

#include <iostream>

#include "data/DATA.h"
#include "search/SearchConstraint.h"
#include "tree/TreeStore.h"

namespace {

// Largest tree limit and island limit accepted. The working storage is sized
// from sums of the two (max_trees + channel cubes, 2 * max_trees cubes), which
// must stay well inside an int; a limit this large exhausts memory long
// before it is reached anyway.
const int kMaxTreeLimit = 500000000;

// A count setting that cannot be negative: reported and taken as 0.
int NonNegative(int n, const char* command) {
  if (n >= 0) return n;
  std::cout << "\t\t***\t" << command << " cannot be negative; " << n << " is taken as 0\n";
  return 0;
}

// A limit setting kept below kMaxTreeLimit.
int BelowTreeLimit(int n, const char* command) {
  if (n <= kMaxTreeLimit) return n;
  std::cout << "\t\t***\t" << command << " above " << kMaxTreeLimit << " is taken as "
            << kMaxTreeLimit << "\n";
  return kMaxTreeLimit;
}

}  // namespace

HeuristicSearchClass::HeuristicSearchClass(int* ntaxa)
    : outgroup_set(false),
      anc_search_type(true),
      anc_search_reps(1),
      max_savings_method(true),
      ntaxa(ntaxa),
      root_taxon(1),
      search_reps(10),
      current_rep(0),
      swap_index(0),
      island_size(0),
      best_debt(0.0f),
      island_debt(0.0f),
      max_trees(1001),
      channel(0),
      n_start_trees(0),
      n_islands(0),
      abort_swap(false),
      hit_optimal(false),
      topology_stored(false),
      single_outgroup(false),
      seed_set(false),
      seed(0) {
  AllocateOutgroup();
}

// The holders free the working storage, the start trees and the outgroup.
HeuristicSearchClass::~HeuristicSearchClass() = default;

void HeuristicSearchClass::AllocateOutgroup() {
  const int n = ntaxa ? *ntaxa : 0;
  outgroup.Reset(n > 0 ? 2 * n : 0);
}

void HeuristicSearchClass::SetMaxTrees(int n) {
  if (n < 2) {
    std::cout << "\t\t***\tMAXTREES below 2 leaves no room for a stored tree; " << n
              << " is taken as 2\n";
    n = 2;
  }
  max_trees = BelowTreeLimit(n, "MAXTREES");
}

void HeuristicSearchClass::SetChannel(int n) {
  channel = BelowTreeLimit(NonNegative(n, "CHANNEL"), "CHANNEL");
}

void HeuristicSearchClass::SetSearchReps(int n) { search_reps = NonNegative(n, "SEARCHREPS"); }

void HeuristicSearchClass::SetAncSearchReps(int n) { anc_search_reps = NonNegative(n, "ANCREPS"); }

void HeuristicSearchClass::SetAncSearchType(bool heuristic) { anc_search_type = heuristic; }

void HeuristicSearchClass::SetMaxSavingsMethod(bool heuristic) { max_savings_method = heuristic; }

void HeuristicSearchClass::SetSeed(unsigned int s) {
  seed = s;
  seed_set = true;
}

void HeuristicSearchClass::SetTempTreeFile(const std::string& name) { temp_tree_file = name; }

int* HeuristicSearchClass::GetMaxTrees() { return &max_trees; }

int* HeuristicSearchClass::GetChannel() { return &channel; }

void HeuristicSearchClass::SetStartTrees(NODE** trees, int* n) {
  // A second start tree setting replaces the first list.
  n_start_trees = (trees != nullptr && n != nullptr && *n > 0) ? *n : 0;
  start_trees.Reset(n_start_trees, *ntaxa);
  for (int i = 1; i <= n_start_trees; i++) CopyTree(trees[i], start_trees[i], ntaxa);
  search_reps = n_start_trees;
}

void HeuristicSearchClass::SetConstraint(const std::vector<std::vector<int>>& clades,
                                         const std::vector<std::vector<int>>& forbidden) {
  constraint.reset();
  if ((clades.empty() && forbidden.empty()) || ntaxa == nullptr) return;
  auto made = std::make_unique<SearchConstraint>(*ntaxa, clades, forbidden);
  // A constraint whose clades say nothing leaves the search as it is.
  if (!made->Empty()) constraint = std::move(made);
}

std::vector<std::vector<int>> HeuristicSearchClass::ConstraintClades() const {
  return constraint != nullptr ? constraint->Clades() : std::vector<std::vector<int>>{};
}

std::vector<std::vector<int>> HeuristicSearchClass::ForbiddenClades() const {
  return constraint != nullptr ? constraint->Forbidden() : std::vector<std::vector<int>>{};
}

void HeuristicSearchClass::SetOutgroup(int taxon, bool member) {
  // The array is released with the working storage of a search; a later
  // setting starts a fresh one.
  if (outgroup == nullptr) AllocateOutgroup();
  if (taxon < 0 || taxon >= outgroup.size()) return;
  outgroup[taxon] = member;
}

bool HeuristicSearchClass::GetOutgroup(int node) const {
  if (outgroup == nullptr || node < 0 || node >= outgroup.size()) return false;
  return outgroup[node];
}

void HeuristicSearchClass::MakeOutgroupFromTree(NODE* node) {
  if (node == nullptr || node->tip || node->ldesc == nullptr || node->rdesc == nullptr) return;
  if (!node->ldesc->tip) MakeOutgroupFromTree(node->ldesc);
  if (!node->rdesc->tip) MakeOutgroupFromTree(node->rdesc);
  if (node->index < 0 || node->index >= outgroup.size()) return;
  outgroup[node->index] = GetOutgroup(node->ldesc->index) && GetOutgroup(node->rdesc->index);
}

bool HeuristicSearchClass::IsAdmissibleRooting(NODE* tree) {
  if (!outgroup_set) return true;
  NODE* root = GetRoot(tree, ntaxa);
  MakeOutgroupFromTree(root);
  if (root->ldesc == nullptr || root->rdesc == nullptr) return false;
  return GetOutgroup(root->ldesc->index) || GetOutgroup(root->rdesc->index);
}

void HeuristicSearchClass::initializeOutgroup(DATA* data) {
  const int n = *ntaxa;
  if (outgroup == nullptr) AllocateOutgroup();

  root_taxon = 1;
  single_outgroup = false;
  int first_outgroup = 0;
  for (int t = 1; t <= n; t++) {
    if (!GetOutgroup(t)) continue;
    if (first_outgroup == 0) {
      first_outgroup = t;
      single_outgroup = true;
      root_taxon = t;
    } else {
      single_outgroup = false;
      root_taxon = 1;
      break;
    }
  }

  if (data->has_strat && !single_outgroup) {
    const int strat = data->GetStratChr();
    // With an outgroup the oldest outgroup taxon roots the trees; the walk
    // starts at the first one, and only a strictly older taxon replaces it.
    int choice = 0;
    for (int t = 1; t <= n; t++) {
      if (outgroup_set && !GetOutgroup(t)) continue;
      if (choice == 0 || data->MinState(t, strat) < data->MinState(choice, strat)) choice = t;
    }
    if (choice != 0) root_taxon = choice;
  } else if (!data->has_strat && !single_outgroup && outgroup_set && first_outgroup != 0) {
    root_taxon = first_outgroup;
  }

  last_outgroup.assign(static_cast<std::size_t>(n) + 1, 0);
  for (int t = 1; t <= n; t++) last_outgroup[static_cast<std::size_t>(t)] = GetOutgroup(t);

  if (outgroup_set) {
    std::cout << "\tOutgroup is:\t";
    for (int t = 1; t <= n; t++) {
      if (GetOutgroup(t)) std::cout << data->taxon_labels[t] << " ";
    }
    std::cout << "\n";
  } else {
    std::cout << "\tNo outgroup specified\n";
  }
}

void HeuristicSearchClass::RestoreLastOutgroup() {
  for (std::size_t t = 1; t < last_outgroup.size(); ++t)
    if (last_outgroup[t] != 0) SetOutgroup(static_cast<int>(t), true);
}

void HeuristicSearchClass::CreditHit(int i) {
  for (int r = 1; r <= n_islands; r++) {
    if (islands[r].first <= i && i <= islands[r].last) islands[r].hits++;
  }
}

void HeuristicSearchClass::DiscardOptimalTrees(int& ntrees) {
  ntrees = 0;
  for (int r = 1; r <= n_islands; r++) {
    islands[r].first = -1;
    islands[r].last = -1;
  }
}

ISLAND& HeuristicSearchClass::AddIslandRecord() {
  // Records 1..n_islands; at most one per replicate, so the room grows with
  // the replicates that are recorded rather than with the setting.
  if (islands.size() < static_cast<size_t>(n_islands) + 2) islands.resize(n_islands + 2);
  n_islands++;
  islands[n_islands] = ISLAND();
  return islands[n_islands];
}
