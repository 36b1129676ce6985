#pragma once

#include <vector>

class DATA;
class NODE;
class ParsimonyClass;

// One change of a character on a branch: the state sets (bit s = state s)
// of the node above and the node below the branch.
struct StateChange {
  int chr = 0;
  unsigned long long from = 0;
  unsigned long long to = 0;
};

// One branch of a tree and the changes on it. A branch is named by the
// node it leads to: a tip, an ancestor (the node where a fixed tip stands
// for its sister's lineage; the tip itself has no branch) or a clade.
struct BranchChanges {
  enum class Kind { kTip, kAncestor, kClade };
  Kind kind = Kind::kClade;
  int node = 0;           // slot of the node in the tree array
  std::vector<int> taxa;  // the tip, the ancestor, or the clade's taxa in taxon order
  std::vector<StateChange> changes;
};

// Steps and indices of one character on the tree.
struct CharacterOnTree {
  int chr = 0;
  float weight = 0;
  float steps = 0;  // unweighted steps; NaN when the weight is not positive
  float ci = 0;     // NaN with the steps
  float ri = 0;     // NaN with the steps and for an ordered character
};

struct TreeChanges {
  std::vector<BranchChanges> branches;  // pre-order from the root
  std::vector<CharacterOnTree> characters;
};

// The changes of every scored morphological character (included, two or
// more states) on every branch of the tree array, under the final sets of
// the scoring (MakeFullFS): a change is listed where the sets of the two
// ends of a branch share no state, so that every most parsimonious
// reconstruction changes the character there (the unambiguous changes).
// The fixed tips keep their ancestor marks: a change at an ancestor is on
// the branch from the ancestor to its descendant. Writes the working rows
// as the scoring does.
TreeChanges ChangesOnTree(NODE* tree, DATA* data, ParsimonyClass& parsimony);
