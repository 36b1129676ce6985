#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tools/simulate/SimCharacters.h"
#include "tools/simulate/SimOptions.h"
#include "tools/simulate/SimTree.h"

// The state symbol of state s (0..33): 0-9, then the capitals A-Z without
// I and O.
char StateSymbol(int s);

// Character numbers in increasing order written compactly for a type list:
// runs as a-b, entries separated by one blank ("1-3 5 7-8").
std::string CompactList(const std::vector<int>& numbers);

// Label of taxon t: Taxon_ and its number with at least three digits.
std::string TaxonLabel(int t);

// The stratigraphic cell of a range: one symbol when it is one interval,
// otherwise first and last interval as an uncertain group ({36}).
std::string RangeCell(int fa, int la);

// Writes the whole NEXUS file: TAXA, CHARACTERS (one row per line, the
// stratigraphic character last), ASSUMPTIONS with the type set on one line,
// then a TREES block with the true tree and a MORVAKINE block when asked
// for. The order follows what MorvaKine needs: counts first, the type set
// after the matrix, trees before the settings that may start from them.
void WriteSimNexus(std::ostream& out, const SimOptions& options, const SimTree& tree,
                   const std::vector<SimCharacter>& chars);

// The commands of a MORVAKINE block body, split at ';' and trimmed, empty
// ones dropped, each without its ';'.
std::vector<std::string> SplitSettings(const std::string& body);
