#pragma once

#include <string>
#include <vector>

// How a run was made, as every result file records it: the program and its
// version, the data file, the seed, the settings in force and how the
// search ended, so that a file found later tells what made it and whether
// its trees are final.
struct RunProvenance {
  std::string input;     // the data file as the run named it
  std::string seed;      // "SEED=7", or the seed the clock gave; empty: none used
  std::string settings;  // the settings in force, as MORVAKINE commands
  // "Search complete.", the stop ("Search stopped early at the time limit
  // after replicate 2 of 5: ..."), or that the trees were given and scored.
  std::string outcome;
};

// The lines of the record: "MorvaKine VERSION", "data file: ...", the seed,
// "settings: ...", the outcome (empty parts are left out); none when the
// record is empty (no input named).
std::vector<std::string> ProvenanceLines(const RunProvenance& p);

// The record as a NEXUS comment of its own line, to follow #NEXUS: its
// lines within one pair of brackets, a bracket inside (from a file or taxon
// name) written as a parenthesis so that it neither ends nor nests the
// comment. Empty when the record is empty (no input named).
std::string ProvenanceNexusComment(const RunProvenance& p);

// The record as plain text, one line each, for the file that goes with the
// tables.
std::string ProvenanceText(const RunProvenance& p);

// The NEXUS comment beside a tree of the tree file that gives its debts:
// "[debt 29: morph 24, strat 5]" (morph with the tree's ancestors, so that
// total = morph + strat).
std::string TreeDebtComment(float total, float morph, float strat);
