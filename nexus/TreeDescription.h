#pragma once

#include <istream>
#include <string>
#include <vector>

class NODE;

// The tree-description grammar of the TREES reader: a Newick-like
// description of a binary tree whose tips are taxon numbers or labels, and
// in which a tip may stand as the ancestor of a clade ("(a)t" or "(a t)").

// Reads one tree description (from the stream's next '(' after blanks) into
// tree, a tree array of *ntaxa taxa; only the slots of the tree read are
// written. Tips are taxon numbers or, when labels (rows 1..*ntaxa) are
// given, taxon labels. True when the description is a binary tree of
// distinct taxa 1..*ntaxa (not all taxa need to be in it); otherwise tree
// is left as it was, the reason is put in fault (when given) and the
// character that stopped the reading is left in the stream.
bool ReadCladeFromFile(std::istream& in, NODE* tree, int* ntaxa, char** labels = nullptr,
                       std::string* fault = nullptr);
