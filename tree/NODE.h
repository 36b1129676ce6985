#pragma once

#include <optional>

// One node of a rooted binary tree held in a tree array of 2*ntaxa slots:
// slots 1..ntaxa are the taxa, ntaxa+1..2*ntaxa-1 the internal nodes and
// slot 0 the detached sentinel. A fixed tip stands at its parent node as the
// direct ancestor of its sister's clade.
class NODE {
 public:
  NODE* ldesc;
  NODE* rdesc;
  NODE* anc;
  NODE* sister;
  bool tip;
  bool fixed;
  int index;
  // Optional values that belong to the slot: never copied between trees.
  std::optional<float> bl;
  std::optional<int> richness;

  NODE();
  // Marks a tip as an ancestor; refused (with a message) for an internal
  // node and for a tip whose sister is already a fixed tip.
  void Fix();
  // Clears the ancestor mark, without checks.
  void Unfix();
};
