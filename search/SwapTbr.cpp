// What the swap's reconnections are, and what TBR and SPR make of them.
//
// Cutting a branch e of an unrooted tree leaves two subtrees: A, the side
// away from the rooting taxon (the clade below e in the canonical rooting),
// and B, the rest. A tree bisection and reconnection (TBR) joins a branch a
// of A to a branch b of B; a subtree pruning and regrafting (SPR) keeps one
// end where it was: a = a0 (the branch of A that the cut leaves at its old
// attachment; A moves) or b = b0 (likewise in B; B moves). A subtree of one
// taxon offers its tip.
//
// The usual swap (kRerooting) cuts every branch once, tries A in every
// rooting (every a, RerootClade) and joins it to every branch of B but b0:
// all pairs (a, b) with b != b0. The pairs it leaves out, (a, b0) with
// a != a0, are the SPR moves of B, the side that holds the rooting taxon,
// onto the branches of A. Some of those trees it meets from other cuts,
// not all: on (1,(2,(3,(4,(5,6))))) it never makes (1,(2,(6,(5,(3,4))))),
// the cherry (1,2) moved onto the branch of taxon 6. So it reaches the TBR
// neighbourhood less some SPR moves (the unit test counts them by brute
// force on 6 and 7 taxa).
//
// kTbr adds the pairs (a, b0), a != a0: every reconnection of the two
// subtrees, the whole TBR neighbourhood, up to (2n-3)(n-3)^2 trees for n
// taxa (Allen and Steel 2001). kSpr keeps a = a0 (A in its own rooting,
// joined everywhere in B) and the pairs (a, b0): the SPR neighbourhood,
// 2(n-3)(2n-7) trees whatever the tree, O(n^2) reconnections per tree
// instead of O(n^3).
//
// Every reconnection goes through RegraftSubtree, so the island, the cube
// comparisons and, with strata, the ancestor search of every admissible
// rooting treat them all alike.
#include "data/DATA.h"
#include "search/HeuristicSearchClass.h"
#include "tree/NODE.h"

// b0 is the branch the rest's top node s stood for when the cut removed
// the root: its two descendants' branches are one branch of B, so joining
// A above either of them gives the same tree; the left one is used.
void HeuristicSearchClass::ReconnectAtCut(NODE* tree, NODE* p, NODE* s, DATA* data, int& ntrees) {
  if (abort_swap || s->tip) return;
  RegraftSubtree(tree, &p->index, &s->ldesc->index, data, ntrees);
}
