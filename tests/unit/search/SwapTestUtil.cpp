/*
 * Builds the inputs of the search tests, runs searches on them and sets up search objects by hand.
 * Matrices come from explicit rows or a seeded generator, and both ways end in MakeData. Whole
 * searches go through RunSearch, which gathers printed text, returned trees and the temporary file
 * into one outcome; SearchWithSwitch calls it twice and ExpectSameSearch compares such outcomes.
 * For tests that enter the swap directly, SearchFixture allocates the working storage, after which
 * StartIsland and StoreOptimal fill the slots the swap reads.
 */
#include "SwapTestUtil.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <random>
#include <cstdlib>
#include <stdexcept>

#include "search/ISLAND.h"
#include "tests/support/CoutCapture.h"
#include "tests/support/EnvSwitch.h"
#include "tests/support/Files.h"
#include "tests/support/MatrixRows.h"
#include "tests/support/ScratchFiles.h"
#include "tree/Cube.h"
#include "tree/OwnedTreeList.h"
#include "tree/TreeStore.h"

namespace swaptest {

std::unique_ptr<DATA> MakeData(const std::vector<std::string>& rows, const std::vector<int>& types,
                               const std::vector<std::pair<int, int>>& ranges) {
  const int n = static_cast<int>(rows.size());
  const int morph = static_cast<int>(rows[0].size());
  std::vector<int> all_types(morph, 0);
  for (int c = 0; c < morph && c < static_cast<int>(types.size()); ++c) all_types[c] = types[c];
  std::vector<std::string> cells = rows;
  if (!ranges.empty()) {
    // The range as an uncertain cell of its intervals ("?" when missing).
    for (int t = 1; t <= n; ++t) {
      std::string range;
      // A first interval of -1 fails the loop test at once, so the cell becomes "?". Intervals
      // from 10 up are written as letters: 9..11 gives "{9AB}".
      for (int s = ranges[t - 1].first; s >= 0 && s <= ranges[t - 1].second; ++s)
        range += static_cast<char>(s < 10 ? '0' + s : 'A' + (s - 10));
      cells[t - 1] += range.empty() ? "?" : "{" + range + "}";
    }
    // The strata are the last column, so their one-based character number is morph + 1; 0 tells
    // the builder there are none.
    all_types.push_back(4);
  }
  auto data = testsupport::MakeData(cells, all_types, ranges.empty() ? 0 : morph + 1);
  data->DefaultTaxonLabels();
  return data;
}

// The rows are drawn before the ranges, so one seed gives the same morphological matrix whether
// dated or not. The last interval can reach 7 (5 + 2).
std::unique_ptr<DATA> RandomThreeStateData(int n, int m, bool dated, unsigned int seed) {
  std::mt19937 rng(seed);
  std::vector<std::string> rows(n, std::string(m, '0'));
  for (std::string& row : rows)
    for (char& c : row) c = static_cast<char>('0' + rng() % 3);
  std::vector<std::pair<int, int>> ranges;
  if (dated)
    for (int t = 0; t < n; ++t) {
      const int first = static_cast<int>(rng() % 6);
      ranges.emplace_back(first, first + static_cast<int>(rng() % 3));
    }
  return MakeData(rows, {}, ranges);
}

float Rescore(NODE* tree, DATA* data) {
  ParsimonyClass scorer;
  return scorer.TotalDebt(GetRoot(tree, data->GetNTaxa()), data);
}

SearchOutcome RunSearch(HeuristicSearchClass& s, DATA* data) {
  const int n = *data->GetNTaxa();
  OwnedTreeList optimal(*s.GetMaxTrees(), n);
  int ntrees = 0;
  SearchOutcome got;
  got.out = testsupport::Captured([&] { s.HeuristicSearch(data, optimal, ntrees); });
  for (int i = 1; i <= ntrees; ++i) got.trees += Describe(optimal[i], n) + "\n";
  // The file is read from the current directory, so this must run before a caller's TempWorkDir is
  // destroyed.
  got.temp = testsupport::ReadFile("trees_temp.nex");
  return got;
}

SwitchedSearch SearchWithSwitch(DATA* data, const SearchSettings& settings, const char* name) {
  SwitchedSearch r;
  // Each pass builds its own folder, switch setting and search object, so nothing held in them
  // carries over from the off run to the on run.
  for (int on = 0; on < 2; ++on) {
    TempWorkDir dir;
    const testsupport::EnvSwitch env(name, on == 1);
    HeuristicSearchClass s(data->GetNTaxa());
    s.SetSeed(settings.seed);
    if (settings.max_trees > 0) s.SetMaxTrees(settings.max_trees);
    s.SetSearchReps(settings.reps);
    s.SetAncSearchType(!settings.exhaustive);
    s.SetAncSearchReps(settings.anc_reps);
    r.got[on] = RunSearch(s, data);
    r.judged[on] = s.GetTreesJudged();
  }
  return r;
}

void ExpectSameSearch(const SearchOutcome& a, const SearchOutcome& b) {
  EXPECT_EQ(a.out, b.out);
  EXPECT_EQ(a.trees, b.trees);
  // Without this check two searches that wrote no file would compare as equal.
  EXPECT_FALSE(a.temp.empty());
  EXPECT_EQ(a.temp, b.temp);
}

TempWorkDir::TempWorkDir()
    : dir_(testsupport::MakeScratchDir("morvakine_swap")),
      in_(std::make_unique<testsupport::InFolder>(dir_)) {}

TempWorkDir::~TempWorkDir() {
  in_.reset();
  std::string temp = dir_ + "/trees_temp.nex";
  // rmdir removes only an empty directory, so the file has to go first.
  std::remove(temp.c_str());
  rmdir(dir_.c_str());
}

// The taxon count is read through the member data, as d has already been moved from; data must
// stay declared before search.
SearchFixture::SearchFixture(std::unique_ptr<DATA> d, int channel, int max_trees)
    : data(std::move(d)), search(std::make_unique<HeuristicSearchClass>(data->GetNTaxa())) {
  SwapTestAccess::Allocate(*search, max_trees, channel);
}

SearchFixture::~SearchFixture() { SwapTestAccess::Release(*search); }

std::string RandomShape(std::vector<int> taxa, std::mt19937& rng) {
  if (taxa.size() == 1) return std::to_string(taxa[0]);
  std::shuffle(taxa.begin(), taxa.end(), rng);
  // The cut lies in 1..size-1, so neither side is empty and the recursion ends at single tips.
  // With five taxa and a remainder of 2, the cut is 3 and the sides hold three and two. The list
  // passed in must not be empty.
  const size_t cut = 1 + rng() % (taxa.size() - 1);
  std::vector<int> l(taxa.begin(), taxa.begin() + cut), r(taxa.begin() + cut, taxa.end());
  return "(" + RandomShape(l, rng) + "," + RandomShape(r, rng) + ")";
}

}  // namespace swaptest

void SwapTestAccess::Allocate(H& s, int max_trees, int channel, int reps) {
  const int n = *s.ntaxa;
  s.max_trees = max_trees;
  s.channel = channel;
  // Trees and island records are counted from 1, hence the extra element here and in islands.
  s.island_trees.Reset(max_trees + 1, n);
  s.swap_tree.Reset(n);
  s.clade_tree.Reset(n);
  s.prune_tree.Reset(n);
  s.rooting_tree.Reset(n);
  s.cube_stack.Reset(2 * max_trees, 2 * n, n + 1);
  s.work_cube.Reset(2 * n, n + 1);
  s.addition_sequence.Reset(n + 1);
  s.search_reps = reps;
  s.islands.assign(reps + 1, ISLAND());
  s.n_islands = 0;
  s.root_taxon = 1;
  s.single_outgroup = false;
  s.outgroup_set = false;
  s.island_size = 0;
  s.swap_index = 0;
  s.best_debt = 0.0f;
  s.island_debt = 0.0f;
  s.abort_swap = false;
  s.hit_optimal = false;
  s.topology_stored = false;
}

void SwapTestAccess::Release(H& s) { s.ReleaseWorkingStorage(); }

void SwapTestAccess::StartIsland(H& s, NODE* tree, float island_debt, int ntrees) {
  CopyTree(tree, s.island_trees[1], s.ntaxa);
  // Cubes 1..ntrees belong to the stored optimal trees, so the island's begin just above: with one
  // stored tree, island tree 1 has cube 2.
  AddTreeToCube(s.island_trees[1], s.cube_stack[ntrees + 1], s.ntaxa);
  s.cube_stack[ntrees + 1][0][0] = true;
  s.island_size = 1;
  s.swap_index = 0;
  s.island_debt = island_debt;
}

// Only the cube is written, not the tree itself; the caller sets ntrees and the island record to
// match.
void SwapTestAccess::StoreOptimal(H& s, NODE* tree, int i) {
  AddTreeToCube(tree, s.cube_stack[i], s.ntaxa);
  s.cube_stack[i][0][0] = true;
}
