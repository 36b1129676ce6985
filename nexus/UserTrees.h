#pragma once

class NODE;

// The user tree list of the run: the trees of the last TREES block in slots
// 1..n_starttrees (null until the first TREES block). The only globals of
// the program apart from the standard streams.
extern NODE** usertrees;
extern int n_starttrees;

// Frees the user tree list and clears both globals; safe to call when no
// list exists.
void ReleaseUserTrees();

// The number of taxa a tree of the user tree list was read for. The trees
// block reader makes the whole tree the clade of slot ntaxa+1, so the root,
// found by climbing from taxon 1, tells the size of the array without
// reading past it. Precondition: tree holds a complete tree read by
// GetTREESBlock.
int UserTreeTaxa(NODE* tree);
