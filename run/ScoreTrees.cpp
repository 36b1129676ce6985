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
#include "tree/OwnedTreeList.h"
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

// The best binary resolution of a tree with polytomies that the search
// finds with the run's settings, keeping every clade of the tree, into
// tree; false when the search found none. The outgroup, which a search
// releases at its end, the constraint and the intermediate tree file are
// put back.
bool BestResolution(HeuristicSearchClass& search, const UnresolvedTree& open, DATA* data,
                    NODE* tree) {
  int* ntaxa = data->GetNTaxa();
  // An earlier resolution's search released the outgroup at its end.
  search.RestoreLastOutgroup();
  const std::string temp = search.GetTempTreeFile();
  search.SetTempTreeFile("");
  // A constraint of the settings holds for the resolution too.
  const std::vector<std::vector<int>> before = search.ConstraintClades();
  const std::vector<std::vector<int>> forbidden = search.ForbiddenClades();
  std::vector<std::vector<int>> clades = open.clades;
  clades.insert(clades.end(), before.begin(), before.end());
  search.SetConstraint(clades, forbidden);
  OwnedTreeList found(*search.GetMaxTrees(), *ntaxa);
  int nfound = 0;
  search.HeuristicSearch(data, found, nfound);
  search.SetConstraint(before, forbidden);
  search.SetTempTreeFile(temp);
  search.RestoreLastOutgroup();
  if (nfound < 1) return false;
  CopyTree(found[1], tree, ntaxa);
  return true;
}

}  // namespace

int ResultListSize(const RunRecord& run) {
  const int limit = *run.search->GetMaxTrees();
  if (run.requests.score == ResultRequests::Score::kOff) return limit;
  int n = 0;
  GivenTrees(run, n);
  n += static_cast<int>(unresolved_usertrees.size());
  return n > limit ? n : limit;
}

bool ScoreGivenTrees(RunRecord& run, NODE** trees, int& count) {
  DATA* data = run.data.get();
  int* ntaxa = data->GetNTaxa();
  count = 0;
  int n = 0;
  NODE** source = GivenTrees(run, n);
  if (source == nullptr) n = 0;
  const std::vector<UnresolvedTree>& open = unresolved_usertrees;
  if (n < 1 && open.empty()) {
    std::cout << "\n\t***\tSCORE: no tree was read from a TREES block"
              << (run.requests.score_trees_copied ? " before the SCORE command" : "")
              << ", so there is nothing to score. Nothing was written.\n";
    return false;
  }
  // A later matrix block of other taxa leaves the copied trees unusable.
  if (n >= 1 && UserTreeTaxa(source[1]) != *ntaxa) {
    std::cout << "\n\t***\tSCORE: the trees of the TREES block are trees of "
              << UserTreeTaxa(source[1]) << " taxa, the matrix has " << *ntaxa
              << ". Nothing was scored or written.\n";
    return false;
  }
  const bool ancestors = run.requests.score == ResultRequests::Score::kWithAncestors;
  const int all = n + static_cast<int>(open.size());
  std::cout << "\n\tScoring the " << all << " trees of the TREES block"
            << (ancestors ? " as given and with the ancestors the ancestor search finds"
                          : " as given")
            << (open.empty() ? " (no search)\n"
                             : " (a tree with polytomies by the best binary resolution that a "
                               "search keeping its clades finds)\n");
  ParsimonyClass parsimony;
  const std::size_t rows = static_cast<std::size_t>(n) + open.size() + 1;
  std::vector<TreeScores> given(rows);
  std::vector<int> kept(rows, 0);
  // A binary tree is scored as given; a tree with polytomies by its best
  // resolution, which a search finds; the rows in the order of the trees.
  std::vector<std::string> notes;
  std::size_t next_open = 0;
  int next_binary = 1;
  for (int i = 1; i <= all; ++i) {
    const bool binary =
        next_open >= open.size() || (next_binary <= n && open[next_open].after >= next_binary);
    if (binary) {
      CopyTree(source[next_binary++], trees[count + 1], ntaxa);
    } else {
      const UnresolvedTree& u = open[next_open++];
      std::cout << "\n\t" << u.name << " is not binary (" << u.where
                << "): searching for its best binary resolution, keeping its " << u.clades.size()
                << " clades\n";
      if (!BestResolution(*run.search, u, data, trees[count + 1])) continue;
      notes.push_back("\tTree " + std::to_string(count + 1) + ": best binary resolution of " +
                      u.name + ", found by a search keeping every clade of it\n");
    }
    ++count;
    given[static_cast<std::size_t>(count)] = ScoreTreeCopy(trees[count], data, parsimony);
    if (ancestors)
      run.search->BestAncestorsOnTree(trees[count], data, kept[static_cast<std::size_t>(count)]);
  }
  if (count < 1) {
    std::cout << "\n\t***\tSCORE: no resolution of the trees was found. Nothing was written.\n";
    return false;
  }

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
  for (const std::string& note : notes) std::cout << note;
  PrintFitTable(trees, count, data);
  std::cout << std::flush;
  return true;
}
