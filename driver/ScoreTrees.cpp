/*
 * Scores the trees of a TREES block without a search, optionally a second time with ancestors
 * assigned, and prints the results as a table. Each user tree is copied into the caller's list,
 * which needs slots 1..n_starttrees; the size function allows for that when scoring is requested.
 * A first pass copies and scores, a second one prints.
 */
#include "driver/ScoreTrees.h"

#include <iostream>
#include <string>
#include <vector>

#include "data/DATA.h"
#include "driver/RunRecord.h"
#include "driver/SummaryTable.h"
#include "driver/UserTrees.h"
#include "output/ResultsTable.h"
#include "scoring/ParsimonyClass.h"
#include "search/HeuristicSearchClass.h"
#include "tree/NODE.h"
#include "tree/TreeStore.h"

namespace {

std::string AncestorList(NODE* tree, const DATA* data) {
  const std::string names = JoinLabels(AncestorLabels(tree, *data->GetNTaxa(), data->taxon_labels));
  return names.empty() ? "-" : names;
}

}  // namespace

int ResultListSize(const RunRecord& run) {
  const int limit = *run.search->GetMaxTrees();
  if (run.requests.score == ResultRequests::Score::kOff) return limit;
  // With scoring on, each user tree needs a slot: a limit of 100 with 150 trees gives 150.
  return n_starttrees > limit ? n_starttrees : limit;
}

bool ScoreGivenTrees(RunRecord& run, NODE** trees, int& count) {
  DATA* data = run.data.get();
  int* ntaxa = data->GetNTaxa();
  // Cleared first, so the early return below leaves the caller with an empty list.
  count = 0;
  if (usertrees == nullptr || n_starttrees < 1) {
    std::cout << "\n\t***\tSCORE: no tree was read from a TREES block, so there is nothing to "
                 "score. Nothing was written.\n";
    return false;
  }
  const bool ancestors = run.requests.score == ResultRequests::Score::kWithAncestors;
  std::cout << "\n\tScoring the " << n_starttrees << " trees of the TREES block"
            << (ancestors ? " as given and with the ancestors the ancestor search finds"
                          : " as given")
            << " (no search)\n";
  ParsimonyClass parsimony;
  // Slot 0 stays unused, so the indices here match the tree numbers.
  std::vector<TreeScores> given(static_cast<std::size_t>(n_starttrees) + 1);
  std::vector<int> kept(static_cast<std::size_t>(n_starttrees) + 1, 0);
  for (int i = 1; i <= n_starttrees; ++i) {
    CopyTree(usertrees[i], trees[i], ntaxa);
    // Must come before the ancestor search, which works on the same copy; the scores as given are
    // kept for the table.
    given[static_cast<std::size_t>(i)] = ScoreTreeCopy(trees[i], data, parsimony);
    if (ancestors) run.search->BestAncestorsOnTree(trees[i], data, kept[static_cast<std::size_t>(i)]);
  }
  count = n_starttrees;

  std::cout << "\n\tTree\tTotal Debt\tMorph Debt\tStrat Debt";
  if (ancestors) std::cout << "\tBest Total Debt\tBest Strat Debt\tAssignments\tAncestors";
  std::cout << "\n";
  for (int i = 1; i <= count; ++i) {
    const TreeScores& s = given[static_cast<std::size_t>(i)];
    std::cout << "\t" << i << "\t" << s.total << "\t" << s.morph << "\t" << s.strat;
    if (ancestors) {
      // Scored afresh because the copy has been through the ancestor search since its first
      // scoring.
      const TreeScores best = ScoreTreeCopy(trees[i], data, parsimony);
      std::cout << "\t" << best.total << "\t" << best.strat << "\t" << kept[static_cast<std::size_t>(i)]
                << "\t" << AncestorList(trees[i], data);
    }
    std::cout << "\n";
  }
  std::cout << std::flush;
  return true;
}
