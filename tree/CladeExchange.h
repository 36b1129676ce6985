#pragma once

#include <vector>

#include "tree/NODE.h"

// Exchanging subtrees of the same taxa between two trees (tree fusing,
// Goloboff 1999): where two trees of the same taxa both hold a clade C, the
// subtree below C in one can stand in for the subtree below C in the other,
// and the rest of the tree stays as it was. The trees are tree arrays of
// 2*ntaxa slots over the same taxa, each rooted; the clades are those of
// the rootings as they stand and the fixed marks are not read.

// A clade both trees hold: its internal slot in the recipient and in the
// donor.
struct CladePair {
  int recipient;
  int donor;
};

// The clades of at least three and at most ntaxa-2 taxa that recipient and
// donor both hold and below which they hold different subtrees, in
// post-order of the donor (left first): each exchange that makes a tree
// other than both. The root (every taxon) and a side of the root that
// leaves out one taxon alone are not offered: taking either whole from the
// donor gives the donor's own tree.
std::vector<CladePair> ExchangeableClades(NODE* recipient, NODE* donor, int* ntaxa);

// Puts below slot x of recipient the subtree the donor holds below slot y,
// which must hold the same taxa: the internal slots below x are used again,
// in pre-order, for the donor's internal nodes in pre-order, and the anc
// and sister links of the whole tree are derived again. The tips below x
// lose their fixed marks; the rest of the tree keeps its slots and marks.
void ExchangeClade(NODE* recipient, int x, NODE* donor, int y, int* ntaxa);
