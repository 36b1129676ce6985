/*
 * Measures a tree's debts, fit indices and balance, and writes them for a run of trees as a
 * tab-separated table. ScoreTree takes the other scores first and unfixes the tree it was given
 * only for the last one, so it changes its argument. ScoreTreeCopy spends a throwaway copy on
 * that, while WriteSummaryTable scores the trees themselves.
 */
#include "run/SummaryTable.h"

#include <iostream>
#include <sstream>
#include <string>

#include "analysis/TreeBalance.h"
#include "data/DATA.h"
#include "output/SafeFile.h"
#include "scoring/ParsimonyClass.h"
#include "tree/NODE.h"
#include "tree/TreeStore.h"

TreeScores ScoreTree(NODE* tree, DATA* data, ParsimonyClass& parsimony) {
  TreeScores s;
  int* ntaxa = data->GetNTaxa();
  const bool strat = data->has_strat;
  const int chr = data->GetStratChr();
  NODE* root = GetRoot(tree, ntaxa);
  s.total = parsimony.TotalDebt(root, data);
  if (strat) s.strat = parsimony.GetStratDebt(root, data);
  s.ci = parsimony.FullConsistencyIndex(tree, data);
  s.ri = parsimony.FullRetentionIndex(tree, data);
  s.rci = parsimony.FullRescaledCI(tree, data);
  if (strat) s.strat_ri = parsimony.SingleChrStratRetentionIndex(tree, chr, data);
  s.symm = CollessTreeBalance(tree, ntaxa);
  // A stratigraphic character the user excluded stays excluded.
  const bool included = strat && data->GetInc(chr);
  // The exclusion is made in the shared data, so it is undone before returning; otherwise the next
  // tree's total would be taken without this character.
  if (included) data->ExcludeChr(chr);
  s.morph = parsimony.TotalDebt(root, data);
  // Has to come after the morph debt, which is taken with the fixed tips still in place.
  UnfixTree(tree, ntaxa);
  s.morph_noanc = parsimony.TotalDebt(root, data);
  if (included) data->IncludeChr(chr);
  return s;
}

TreeScores ScoreTreeCopy(NODE* tree, DATA* data, ParsimonyClass& parsimony) {
  int* ntaxa = data->GetNTaxa();
  NODE* copy = GetInitializedTree(ntaxa);
  CopyTree(tree, copy, ntaxa);
  const TreeScores s = ScoreTree(copy, data, parsimony);
  delete[] copy;
  return s;
}

bool WriteSummaryTable(NODE** trees, int ntrees, const char* input_name, const char* path,
                       DATA* data) {
  // The table is made in memory and then written as a whole, so that a
  // failed write never leaves half a table in place of an earlier one.
  std::ostringstream out;
  out << input_name << "\t"
      << "Total Debt\tMorph Debt\tStrat Debt\tCI\tRI\tRCI\tStratRI\tSymm\n";
  ParsimonyClass parsimony;
  for (int i = 1; i <= ntrees; ++i) {
    const TreeScores s = ScoreTree(trees[i], data, parsimony);
    // The Morph Debt column takes morph_noanc, not morph, so in a row with ancestors the total
    // need not equal morph plus strat.
    out << i << "\t" << s.total << "\t" << s.morph_noanc << "\t" << s.strat << "\t" << s.ci << "\t"
        << s.ri << "\t" << s.rci << "\t" << s.strat_ri << "\t" << s.symm << "\n";
  }
  SafeFile file(path);
  const std::string text = out.str();
  if (file.stream() != nullptr) std::fwrite(text.data(), 1, text.size(), file.stream());
  if (file.Commit()) return true;
  ReportWriteFailure("the summary file", file, "the summary table was not written");
  return false;
}
