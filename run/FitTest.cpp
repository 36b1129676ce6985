/*
 * Builds one sample of n random trees and measures every given tree against it, so the rows of the
 * table share a yardstick. A single tree object is refilled, given ancestors and scored n times,
 * and only the fits are kept. The run's search object is borrowed for the ancestors, so its
 * ancestor type and seed are saved before the loop and put back after it.
 */
#include "run/FitTest.h"

#include <ctime>
#include <iostream>

#include "analysis/StratFit.h"
#include "data/DATA.h"
#include "output/ResultsTable.h"
#include "run/RunRecord.h"
#include "search/HeuristicSearchClass.h"
#include "tree/NODE.h"
#include "tree/OwnedTree.h"
#include "util/CoutCapture.h"

std::vector<FitPValues> RunFitTest(const RunRecord& run, NODE** trees, int count, int n) {
  DATA* data = run.data.get();
  int ntaxa = *data->GetNTaxa();
  // Reads trees[1] whatever count is, so the caller must pass at least one tree.
  if (StratigraphicFit(trees[1], data).dated == 0 || ntaxa < 3) {
    std::cout << "\n\t***\tThe fit test needs at least three taxa and dated taxa: it was not "
                 "run\n";
    return {};
  }
  unsigned int seed = 0;
  // The clock's value stays in this local: run_seed_set below must still tell whether the run
  // itself had a seed.
  if (!run.search->GetSeed(seed)) seed = static_cast<unsigned int>(std::time(nullptr));
  std::cout << "\n\tStratigraphic fit test: " << n
            << " random trees of the same taxa, each with the ancestors the heuristic ancestor "
               "search finds (seed "
            << seed << ")\n"
            << std::flush;

  // The random trees take the heuristic ancestor search, each seeded with the
  // printed seed so that the test can be repeated from it; the run's own
  // settings are put back afterwards.
  HeuristicSearchClass& search = *run.search;
  unsigned int run_seed = 0;
  const bool run_seed_set = search.GetSeed(run_seed);
  const bool run_anc_type = search.GetAncSearchType();
  search.SetAncSearchType(true);
  search.RestoreSeed(seed, true);
  FitTestDraws draws(seed);
  std::vector<TreeStratFit> random;
  OwnedTree tree(ntaxa);
  {
    // Lives only as long as this block, so that the table further down is printed.
    CoutDiscard quiet;
    for (int k = 0; k < n; ++k) {
      RandomTopology(tree.get(), ntaxa, draws);
      int kept = 0;
      search.BestAncestorsOnTree(tree.get(), data, kept);
      random.push_back(StratigraphicFit(tree.get(), data));
    }
  }
  search.SetAncSearchType(run_anc_type);
  search.RestoreSeed(run_seed, run_seed_set);

  std::vector<FitPValues> p(static_cast<std::size_t>(count) + 1);
  std::cout
      << "\tShare of the random trees that fit at least as well (p_MIG is also that of "
         "RelCompleteness, GER and MSMstar)\n\tTree\tp_SCI\tp_MIG\tp_SCI_noanc\tp_MIG_noanc\n";
  for (int i = 1; i <= count; ++i) {
    p[static_cast<std::size_t>(i)] = FitTestPValues(StratigraphicFit(trees[i], data), random);
    std::cout << "\t" << i << PValueFields(p[static_cast<std::size_t>(i)]) << "\n";
  }
  std::cout << std::flush;
  return p;
}
