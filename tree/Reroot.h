#pragma once

#include "tree/NODE.h"

class DATA;

// Canonical form: rooted on a chosen branch, larger clade on the right at
// every node, internal nodes numbered in pre-order from ntaxa+1.

// Roots the tree on the branch between target and its ancestor, ladderizes
// and renumbers. The root slot changes: look it up again with GetRoot.
void Reroot(NODE* tree, NODE* target, int* ntaxa);
// The same rooting followed by LadderizeRight only; numbers stay.
void RerootWithoutReorder(NODE* tree, NODE* target, int* ntaxa);
// Reroots the clade below top on the branch above target (inside the
// clade); top keeps its slot and its place in the tree.
void RerootClade(NODE* tree, NODE* top, NODE* target, int* ntaxa);
// Makes from (a descendant of node) the new ancestor of node, reversing the
// links on the path up to the old root, which is dissolved.
void RerootMachine(NODE* node, NODE* from);
// Renumbers the internal nodes in pre-order from ntaxa+1.
void ReorderNodes(NODE* tree, int* ntaxa);
// Builds in dst the node numbered next (on entry) from source node src.
void ReorderMachine(NODE* src, NODE* dst, int* ntaxa, int& next);
// Clade sizes from the root, then the larger clade to the right everywhere.
void LadderizeRight(NODE* tree, int* ntaxa);
// Fills richness below and at node (post-order); returns node's richness.
int MakeRichness(NODE* node);
void LadderizeRightMachine(NODE* node);
// Detaches the clade of the given node together with its parent node.
void CutCladeFromTree(NODE* tree, int* node, int* ntaxa);
// Branch lengths from the first and last appearance intervals.
void MakeStratBL(NODE* tree, DATA* data);
