#include "run/ScoreTrees.h"

#include <iostream>
#include <string>
#include <vector>

#include "analysis/StratFit.h"
#include "data/DATA.h"
#include "nexus/UserTrees.h"
#include "output/ResultsTable.h"
#include "run/RunRecord.h"
#include "run/SummaryTable.h"
#include "scoring/ParsimonyClass.h"
#include "search/HeuristicSearchClass.h"
#include "tree/NODE.h"
#include "tree/TreeStore.h"

namespace {

std::string AncestorList(NODE* tree, const DATA* data) {
  const std::string names = JoinLabels(AncestorLabels(tree, *data->GetNTaxa(), data->taxon_labels));
  return names.empty() ? "-" : names;
}

// The trees to score: those copied by the SCORE command of the block, or
// those of the last TREES block (the command-line option).
NODE** GivenTrees(const RunRecord& run, int& n) {
  const ResultRequests& r = run.requests;
  if (r.score_trees_copied) {
    n = r.score_trees != nullptr ? r.score_tree_count : 0;
    return r.score_trees != nullptr ? r.score_trees->get() : nullptr;
  }
  n = usertrees != nullptr ? n_starttrees : 0;
  return usertrees;
}

// The stratigraphic fit of each scored tree as it ends the scoring (with
// the best ancestors when they were searched for), after the score table;
// nothing when no taxon is dated.
void PrintFitTable(NODE** trees, int count, const DATA* data) {
  if (count < 1 || StratigraphicFit(trees[1], data).dated == 0) return;
  std::cout << "\n\tStratigraphic fit in intervals, with the tree's ancestors and without "
               "ancestors (_noanc)\n\tTree\tSCI\tRelCompleteness\tGER\tMSMstar\tMIG\tSCI_noanc\t"
               "RelCompleteness_noanc\tGER_noanc\tMSMstar_noanc\tMIG_noanc\n";
  for (int i = 1; i <= count; ++i)
    std::cout << "\t" << i << FitFields(StratigraphicFit(trees[i], data)) << "\n";
}

}  // namespace

int ResultListSize(const RunRecord& run) {
  const int limit = *run.search->GetMaxTrees();
  if (run.requests.score == ResultRequests::Score::kOff) return limit;
  int n = 0;
  GivenTrees(run, n);
  return n > limit ? n : limit;
}

bool ScoreGivenTrees(RunRecord& run, NODE** trees, int& count) {
  DATA* data = run.data.get();
  int* ntaxa = data->GetNTaxa();
  count = 0;
  int n = 0;
  NODE** source = GivenTrees(run, n);
  if (source == nullptr || n < 1) {
    std::cout << "\n\t***\tSCORE: no tree was read from a TREES block"
              << (run.requests.score_trees_copied ? " before the SCORE command" : "")
              << ", so there is nothing to score. Nothing was written.\n";
    return false;
  }
  // A later matrix block of other taxa leaves the copied trees unusable.
  if (UserTreeTaxa(source[1]) != *ntaxa) {
    std::cout << "\n\t***\tSCORE: the trees of the TREES block are trees of "
              << UserTreeTaxa(source[1]) << " taxa, the matrix has " << *ntaxa
              << ". Nothing was scored or written.\n";
    return false;
  }
  const bool ancestors = run.requests.score == ResultRequests::Score::kWithAncestors;
  std::cout << "\n\tScoring the " << n << " trees of the TREES block"
            << (ancestors ? " as given and with the ancestors the ancestor search finds"
                          : " as given")
            << " (no search)\n";
  ParsimonyClass parsimony;
  std::vector<TreeScores> given(static_cast<std::size_t>(n) + 1);
  std::vector<int> kept(static_cast<std::size_t>(n) + 1, 0);
  for (int i = 1; i <= n; ++i) {
    CopyTree(source[i], trees[i], ntaxa);
    given[static_cast<std::size_t>(i)] = ScoreTreeCopy(trees[i], data, parsimony);
    if (ancestors)
      run.search->BestAncestorsOnTree(trees[i], data, kept[static_cast<std::size_t>(i)]);
  }
  count = n;

  std::cout << "\n\tTree\tTotal Debt\tMorph Debt\tStrat Debt\tMorph Debt No Ancestors";
  if (ancestors) std::cout << "\tBest Total Debt\tBest Strat Debt\tAssignments\tAncestors";
  std::cout << "\n";
  for (int i = 1; i <= count; ++i) {
    const TreeScores& s = given[static_cast<std::size_t>(i)];
    std::cout << "\t" << i << "\t" << s.total << "\t" << s.morph << "\t" << s.strat << "\t"
              << s.morph_noanc;
    if (ancestors) {
      const TreeScores best = ScoreTreeCopy(trees[i], data, parsimony);
      std::cout << "\t" << best.total << "\t" << best.strat << "\t"
                << kept[static_cast<std::size_t>(i)] << "\t" << AncestorList(trees[i], data);
    }
    std::cout << "\n";
  }
  PrintFitTable(trees, count, data);
  std::cout << std::flush;
  return true;
}
