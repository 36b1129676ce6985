#pragma once

#include <string>
#include <vector>

#include "analysis/FitTest.h"
#include "analysis/StratFit.h"

class NODE;

// One row of the results table: one optimal (or scored) tree.
struct ResultRow {
  int tree = 0;
  int island = 0;  // row of the island table; 0 when the tree was not searched for
  float total = 0, morph = 0, strat = 0, ci = 0, ri = 0, rci = 0, strat_ri = 0, colless = 0;
  float morph_noanc = 0;      // the morph debt of the same topology without ancestors
  bool has_strat = false;     // strat debt and StratRI are defined
  TreeStratFit fit;           // stratigraphic fit, with and without ancestors
  bool has_fit_test = false;  // p holds the fit test's p-values
  FitPValues p;
  std::vector<std::string> ancestors;  // labels of the taxa placed as ancestors
  std::string description;             // the tree in the tree file's notation
};

// The description the tree file holds for the tree in the array, as
// ((1,2))3 (WriteNexus::WriteNexusTree).
std::string TreeDescription(NODE* tree, int* ntaxa);

// Labels (labels[1..ntaxa]) of the tips of the tree array that are fixed
// as ancestors, in taxon order, and the same joined by "; " as the table
// writes them.
std::vector<std::string> AncestorLabels(NODE* tree, int ntaxa, char** labels);
std::string JoinLabels(const std::vector<std::string>& names);

// A value of the table: the default float format (at most six significant
// digits, no trailing zeros), or nothing when the value is not a number or
// infinite (an index undefined for the tree).
std::string TableNumber(float value);

// A field free of the characters that would split it or open a quotation
// for R's read.delim, pandas and Python's csv module: tabs and line ends
// become blanks, double quotes single ones.
std::string CleanField(const std::string& text);

// The fit columns of one tree, each after a tab: SCI, RelCompleteness,
// GER, MSMstar and MIG as the tree is dated with its ancestors, then the
// same without ancestors; an undefined value is an empty field.
std::string FitFields(const TreeStratFit& fit);

// The p-values of the fit test, each after a tab: p_SCI, p_MIG,
// p_SCI_noanc, p_MIG_noanc.
std::string PValueFields(const FitPValues& p);

// Writes the tab-separated table to path (replaced): one header line, then
// one line per row; with the fit test (has_fit_test of the first row) the
// columns p_SCI, p_MIG, p_SCI_noanc, p_MIG_noanc follow MIG_noanc. Tabs, line ends and double
// quotes inside labels are replaced, so that every line has the header's number of fields. False
// (after a "***" message naming the file) when it cannot be written.
bool WriteResultsTable(const std::vector<ResultRow>& rows, const char* path);
