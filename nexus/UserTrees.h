#pragma once

#include <string>
#include <vector>

class NODE;

// The user tree list of the run: the trees of the last TREES block in slots
// 1..n_starttrees (null until the first TREES block). The only globals of
// the program apart from the standard streams and the companions of the
// list below.
extern NODE** usertrees;
extern int n_starttrees;

// A tree of a TREES block or a tree file that is not binary (it has a
// polytomy): it cannot start a search, but its clades can constrain one.
struct UnresolvedTree {
  std::string name;                      // "TREE n" of its block, or "Line n" of its file
  std::string where;                     // the first polytomy, as the refusal of the tree names it
  std::string tree_name;                 // the name of its TREE command; empty in a Newick file
  std::vector<std::vector<int>> clades;  // taxa below each node other than the root
  int after = 0;  // how many trees of the list come before it in the block or file
};
// The unresolved trees read with the user tree list (they are not in it),
// and the names of the trees of the list (entry k-1 for tree k; empty for
// trees of a Newick file).
extern std::vector<UnresolvedTree> unresolved_usertrees;
extern std::vector<std::string> usertree_names;

// The clades of the tree of that name among the user trees, binary or not;
// false when no tree has that name (NEXUS names: case does not count).
bool UserTreeClades(const std::string& name, int ntaxa, std::vector<std::vector<int>>& clades);

// The clades of a tree read with polytomies resolved (TreeDescription.h):
// the taxa below every internal node but the root and the nodes the
// reading made (resolved, tree array slots), each list ascending.
std::vector<std::vector<int>> UnresolvedClades(NODE* tree, int ntaxa,
                                               const std::vector<int>& resolved);

// Frees the user tree list and clears both globals; safe to call when no
// list exists.
void ReleaseUserTrees();

// The number of taxa a tree of the user tree list was read for. The trees
// block reader makes the whole tree the clade of slot ntaxa+1, so the root,
// found by climbing from taxon 1, tells the size of the array without
// reading past it. Precondition: tree holds a complete tree read by
// GetTREESBlock.
int UserTreeTaxa(NODE* tree);

// Frees the tree list (*count trees) and makes it the trees read, in their
// order; each is a fresh tree array of ntaxa taxa in the slots a copy would
// give it, and the list takes it over.
void ReplaceTreeList(NODE**& list, int* count, const std::vector<NODE*>& trees, int* ntaxa);
