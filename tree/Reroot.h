#pragma once

#include "tree/NODE.h"

// Canonical form: rooted on a chosen branch, larger clade on the right at
// every node, internal nodes numbered in pre-order from ntaxa+1.

// Roots the tree on the branch between target and its ancestor, ladderizes
// and renumbers. The root slot changes: look it up again with GetRoot. When
// a fixed tip below the old root and a fixed tip right below its other side
// would end up on one branch, both are unfixed. target at the root or right
// below it only ladderizes and renumbers.
void Reroot(NODE* tree, NODE* target, int* ntaxa);
// The same rooting followed by LadderizeRight only; numbers stay and the old
// root slot stays the root. target at the root or right below it: no change.
void RerootWithoutReorder(NODE* tree, NODE* target, int* ntaxa);
// Reroots the clade below top on the branch above target (inside the
// clade); top keeps its slot and its place in the tree. Nothing changes when
// top is a tip or target is one of its descendants. Links must be current.
void RerootClade(NODE* tree, NODE* top, NODE* target, int* ntaxa);
// Makes from (a descendant of node) the new ancestor of node, reversing the
// links on the path up to the old root, which is bypassed (its other
// descendant takes from's place). Recurses up the path first, then rewires
// node on the way back. anc and sister must be current; they are stale after.
void RerootMachine(NODE* node, NODE* from);
// Renumbers the internal nodes in pre-order from ntaxa+1 (root first, then
// the left clade, then the right), with a tip left of an internal sibling and
// the lower taxon left in a cherry; internal nodes end unfixed, links
// derived. bl and richness stay with their slots. A malformed tree is
// reported and left as it was.
void ReorderNodes(NODE* tree, int* ntaxa);
// Pre-order: builds in the tree array dst the node numbered next (on entry)
// from source node src, numbering its internal descendants on from next.
void ReorderMachine(NODE* src, NODE* dst, int* ntaxa, int& next);
// Clade sizes from the root, then the larger clade to the right everywhere.
void LadderizeRight(NODE* tree, int* ntaxa);
// Fills richness below and at node (post-order); returns node's richness.
int MakeRichness(NODE* node);
// Pre-order: swaps the descendants of each internal node when the left one
// has the larger richness; equal sizes keep their order.
void LadderizeRightMachine(NODE* node);
// Detaches the clade of the given node together with its parent node: the
// parent's other descendant takes the parent's place, and both removed nodes
// get every link set to slot 0. Nothing happens for the root, a number out
// of 1..2*ntaxa-1 or a node already detached.
void CutCladeFromTree(NODE* tree, int* node, int* ntaxa);
