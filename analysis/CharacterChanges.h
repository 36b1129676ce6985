#pragma once

#include <vector>

class DATA;
class NODE;
class ParsimonyClass;

// Which changes a table lists: the unambiguous ones (every most
// parsimonious reconstruction has them), or those of one reconstruction
// that resolves the ambiguous ones, ACCTRAN (changes as close to the root
// as the steps allow: reversals rather than parallel gains) or DELTRAN (as
// far from it: parallel gains rather than reversals).
enum class ChangeResolution { kUnambiguous, kAcctran, kDeltran };

// One change of a character on a branch: the state sets (bit s = state s)
// of the node above and the node below the branch; a single state each
// when a resolution chose them. unambiguous: the final sets of the two ends
// share no state, so every most parsimonious reconstruction changes the
// character on this branch.
struct StateChange {
  int chr = 0;
  unsigned long long from = 0;
  unsigned long long to = 0;
  bool unambiguous = true;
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
  // With ACCTRAN or DELTRAN: whether the character's changes are that
  // resolution's (false: its unambiguous changes only, see ChangesOnTree).
  bool resolved = false;
  int chr = 0;
  float weight = 0;
  float steps = 0;  // unweighted steps; NaN when the weight is not positive
  float ci = 0;     // NaN with the steps
  float ri = 0;     // NaN with the steps and for an ordered character
};

struct TreeChanges {
  ChangeResolution resolution = ChangeResolution::kUnambiguous;
  std::vector<BranchChanges> branches;  // pre-order from the root
  std::vector<CharacterOnTree> characters;
};

// Whether an unambiguous change is an apomorphy of the group the branch
// leads to: of a tip an autapomorphy; of a clade, or of an ancestor with
// its descendants, a synapomorphy. An ambiguous change (one a resolution
// placed) is none.
enum class Apomorphy { kNone, kAutapomorphy, kSynapomorphy };
Apomorphy ApomorphyOf(const BranchChanges& branch, const StateChange& change);

// The changes of every scored morphological character (included, two or
// more states) on every branch of the tree array: a change is listed where
// the states the two ends of the branch take in the most parsimonious
// reconstructions (StateReconstruction) share none, so that every one of
// them changes the character there (the unambiguous changes). A character
// with polymorphic taxa, or whose reconstruction needs other steps than
// the scoring counts (an uncertain ancestor cell of an unordered
// character, which the scoring carries as a set), is read from the final
// sets of the scoring (MakeFullFS) instead. The fixed tips keep their
// ancestor marks: a change at an ancestor is on the branch from the
// ancestor to its descendant. Writes the working rows as the scoring does.
//
// With ACCTRAN or DELTRAN each character gets one most parsimonious
// reconstruction of single states (StateReconstruction: a fixed tip is the
// state of its node, held to the ancestor's own cell, and its zero-length
// branch changes nothing) and its changes are listed, each marked whether
// it is unambiguous; a character read from the final sets keeps its
// unambiguous changes only.
TreeChanges ChangesOnTree(NODE* tree, DATA* data, ParsimonyClass& parsimony,
                          ChangeResolution resolution = ChangeResolution::kUnambiguous);
