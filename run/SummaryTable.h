#pragma once

class DATA;
class NODE;
class ParsimonyClass;

// Whether the per-tree summary table is written after a run: a build
// setting, off unless the program is built with MORVAKINE_WRITE_SUMMARY.
#ifdef MORVAKINE_WRITE_SUMMARY
constexpr bool write_summary = true;
#else
constexpr bool write_summary = false;
#endif

// The scores of one tree: the eight of the summary table's columns and the
// morph debt with the tree's ancestors.
struct TreeScores {
  float total = 0, morph = 0, strat = 0, ci = 0, ri = 0, rci = 0, strat_ri = 0, symm = 0;
  float morph_noanc = 0;
};

// Scores one tree array: total debt with its fixed tips, strat debt, CI,
// RI, RCI, StratRI, Colless balance, morph debt (the debt of the tree with
// the stratigraphic character left out and its fixed tips as they are, so
// that total = morph + strat) and morph_noanc, the same with no tip serving
// as an ancestor, so the tree is left unfixed. Without a stratigraphic
// character the strat debt and its retention index are 0.
TreeScores ScoreTree(NODE* tree, DATA* data, ParsimonyClass& parsimony);
// ScoreTree on a copy of the tree, which keeps its fixed tips.
TreeScores ScoreTreeCopy(NODE* tree, DATA* data, ParsimonyClass& parsimony);

// Scores trees 1..ntrees once more and writes the table of debts, fit
// indices and balance to path (replaced): a header naming input_name, then
// one numbered line of eight values per tree. The trees are left with no
// fixed tip. Returns false (after a "***" message naming the file) when the
// file cannot be created or written.
bool WriteSummaryTable(NODE** trees, int ntrees, const char* input_name, const char* path,
                       DATA* data);
