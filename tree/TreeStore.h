#pragma once

#include "tree/NODE.h"

// Tree arrays and tree lists. A tree array has 2*ntaxa NODEs, slot i with
// index i; a tree list has m+1 tree arrays (indexes 0..m, trees in 1..m).

// A new tree array: slot i has index i, tip true for 1..ntaxa, no links.
// The caller owns it (delete[]).
NODE* GetInitializedTree(int* ntaxa);
// The root of the tree held in the array: from slot ntaxa+1 (skipping
// detached slots) climb the anc links to the node without one; null when
// every internal slot is detached.
NODE* GetRoot(NODE* tree, int* ntaxa);
// The same scan started at slot 1.
NODE* GetRootPartialTree(NODE* tree);
// Derives anc and sister of every node strictly below node (post-order).
void GetAncs(NODE* node);
// A list of m+1 fresh tree arrays, indexes 0..m; trees go in 1..m.
NODE** AllocateTreeList(int* m, int* ntaxa);
// The memory AllocateTreeList takes for such a list (bookkeeping included).
long double TreeListMemory(int m, int ntaxa);
// Releases the m+1 tree arrays of the list, then the list.
void FreeTreeList(NODE** list, int* m);
// Copies the structure of the clade below node into the same slots of dst
// (pre-order); bl and richness of dst are left as they are.
void CopyClade(NODE* node, NODE* dst);
// CopyClade from the root of src: same slots, root slot and fixed marks.
void CopyTree(NODE* src, NODE* dst, int* ntaxa);
// Clears fixed on every node strictly below node (the two descendants, then
// the left clade, then the right).
void UnfixMachine(NODE* node);
// After it no tip of the tree is fixed.
void UnfixTree(NODE* tree, int* ntaxa);
// Console dump of the node table of a tree: one row per attached slot,
// fixed tips starred.
void PrintTree(NODE* tree, int* ntaxa);
