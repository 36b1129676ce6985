#pragma once

// Helpers for the swap, ancestor search and search invariant tests: small
// matrices, trees written as nested descriptions, and direct access to the
// working storage of a search object.

#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "data/DATA.h"
#include "search/HeuristicSearchClass.h"
#include "tests/support/ScratchFiles.h"
#include "tests/support/TestTree.h"
#include "tests/support/TreeText.h"
#include "tree/NODE.h"

namespace swaptest {

// A matrix of rows.size() taxa. Each row holds one symbol per morphological
// character: a digit for a state, '?' for missing data. types gives the type
// code of each morphological character (all unordered when empty). With
// ranges, a stratigraphic character is appended whose cell in row t holds
// the intervals ranges[t].first..ranges[t].second (-1 for a missing cell).
std::unique_ptr<DATA> MakeData(const std::vector<std::string>& rows,
                               const std::vector<int>& types = {},
                               const std::vector<std::pair<int, int>>& ranges = {});

// Random rows of n taxa and m characters of three states (std::mt19937 from
// seed), with strata when dated: each taxon first found in one of the
// intervals 0..5 and last found up to two intervals later.
std::unique_ptr<DATA> RandomThreeStateData(int n, int m, bool dated, unsigned int seed);

// Trees from and to nested descriptions such as "(3,(1*,2))" (tips by
// taxon number, '*' marks a fixed tip, internal slots numbered in pre-order
// from n+1).
using Tree = testsupport::TestTree;
using testsupport::BuildTree;
using testsupport::Describe;
using testsupport::ParseTree;

// Total debt of the tree held in the array, scored by a fresh scorer.
float Rescore(NODE* tree, DATA* data);

// A whole search by s on data in the current directory: what it printed,
// the optimal trees it returned (described, one a line) and the
// trees_temp.nex it left (empty when none).
struct SearchOutcome {
  std::string out;
  std::string trees;
  std::string temp;
};
SearchOutcome RunSearch(HeuristicSearchClass& s, DATA* data);

// Works in a fresh temporary directory for the lifetime of the object.
class TempWorkDir {
 public:
  TempWorkDir();
  ~TempWorkDir();

 private:
  std::string dir_;
  std::unique_ptr<testsupport::InFolder> in_;
};

// What a search of the switch tests sets: seed, replicates, the ancestor
// search, and the most trees kept (0: the default).
struct SearchSettings {
  unsigned int seed;
  int reps;
  bool exhaustive;
  int anc_reps;
  int max_trees = 0;
};

// The same whole search by the settings on data, each in a fresh working
// folder, with the environment switch name off (got[0]) and on (got[1]),
// and the trees each judged.
struct SwitchedSearch {
  SearchOutcome got[2];
  long long judged[2] = {0, 0};
};
SwitchedSearch SearchWithSwitch(DATA* data, const SearchSettings& settings, const char* name);

// Expects two searches to have printed and returned the same and left the
// same trees_temp.nex, which they made.
void ExpectSameSearch(const SearchOutcome& a, const SearchOutcome& b);

// A search object over the data with working storage for a search of
// max_trees trees and the given channel (as SwapTestAccess::Allocate makes
// it), released again with the fixture.
struct SearchFixture {
  std::unique_ptr<DATA> data;
  std::unique_ptr<HeuristicSearchClass> search;
  int ntrees = 0;

  SearchFixture(std::unique_ptr<DATA> d, int channel, int max_trees);
  ~SearchFixture();
  SearchFixture(const SearchFixture&) = delete;
  SearchFixture& operator=(const SearchFixture&) = delete;
  HeuristicSearchClass& s() { return *search; }
  int n() { return *data->GetNTaxa(); }
};

// A random tree shape over taxa (text for BuildTree/ParseTree), cut at a
// random point at every level, from the given generator.
std::string RandomShape(std::vector<int> taxa, std::mt19937& rng);

}  // namespace swaptest

// Reaches into the search object to set up and read the working storage
// the way the search driver leaves it for the swap and the ancestor search.
struct SwapTestAccess {
  using H = HeuristicSearchClass;
  // Working storage for a search of max_trees trees with the given channel
  // and reps island records; root on taxon 1, no outgroup, debts at 0.
  static void Allocate(H& s, int max_trees, int channel, int reps = 4);
  static void Release(H& s);
  // Puts the tree into island slot 1 (with its cube marked above ntrees)
  // and makes it the whole island, at the given island debt.
  static void StartIsland(H& s, NODE* tree, float island_debt, int ntrees);
  // Stores the tree as optimal tree i with a marked cube.
  static void StoreOptimal(H& s, NODE* tree, int i);

  static NODE* island_tree(H& s, int k) { return s.island_trees[k]; }
  static NODE* swap_tree(H& s) { return s.swap_tree; }
  static bool** cube(H& s, int i) { return s.cube_stack[i]; }
  static bool** work_cube(H& s) { return s.work_cube; }
  static int* addition_sequence(H& s) { return s.addition_sequence; }
  static ISLAND& island(H& s, int i) { return s.islands[i]; }
  static int& n_islands(H& s) { return s.n_islands; }
  static int& island_size(H& s) { return s.island_size; }
  static int& swap_index(H& s) { return s.swap_index; }
  static int& channel(H& s) { return s.channel; }
  static int& root_taxon(H& s) { return s.root_taxon; }
  static float& island_debt(H& s) { return s.island_debt; }
  static float& best_debt(H& s) { return s.best_debt; }
  static bool& abort_swap(H& s) { return s.abort_swap; }
  static bool& hit_optimal(H& s) { return s.hit_optimal; }
  static bool& topology_stored(H& s) { return s.topology_stored; }
  static bool& single_outgroup(H& s) { return s.single_outgroup; }
  static bool& anc_search_type(H& s) { return s.anc_search_type; }
  static int& anc_search_reps(H& s) { return s.anc_search_reps; }
  static bool& max_savings_method(H& s) { return s.max_savings_method; }
  static void SearchAncestors(H& s, NODE* tree, NODE* root, DATA* data, int& ntrees) {
    s.SearchAncestors(tree, root, data, ntrees);
  }
  static bool CeilingCannotReachIsland(H& s, NODE* tree, DATA* data, float d) {
    return s.CeilingCannotReachIsland(tree, data, d);
  }
  static void FuseReplicate(H& s, DATA* data, NODE** optimal, int& ntrees) {
    s.FuseReplicate(data, optimal, ntrees);
  }
  static void FuseWithDonors(H& s, NODE** donors, int count, DATA* data, int& ntrees) {
    s.FuseWithDonors(donors, count, data, ntrees);
  }
  static bool QuickMorphNonNegative(H& s, DATA* data) {
    s.CheckQuickMorphSign(data);
    return s.quick_morph_nonnegative;
  }
};
