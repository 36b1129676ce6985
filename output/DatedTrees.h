#pragma once

#include <string>

class DATA;
class NODE;

// Writes the dated trees file to path (replaced): trees 1..count of the
// list as rooted binary trees with branch lengths in stratigraphic
// intervals, as R (ape, paleotree, strap), DendroPy and Biopython read
// them. A comment says how the time axis runs and gives each taxon's range;
// then a TREES block with the TRANSLATE table of the labels (quoted as the
// tree file quotes them) and one TREE per tree, whose comment gives the
// root's interval and age. Each tree is dated on a copy, so the list is
// left as it was. source names the data in the comment. False (after a
// "***" message) when there are no stratigraphic ranges to date by or the
// file cannot be written.
// header, a NEXUS comment with its line end such as the run's record
// (RunProvenance), follows #NEXUS on a line of its own.
bool WriteDatedTreesFile(NODE** trees, int count, DATA* data, const char* source, const char* path,
                         const std::string& header = std::string());
