#pragma once

#include <string>
#include <vector>

class SimRandom;

// One node of a simulated tree. Slots 1..ntaxa of the node table are the
// taxa, ntaxa+1..2*ntaxa-1 the internal nodes; slot 0 is unused. A fixed
// tip is a taxon sampled as the direct ancestor of its sister's clade: it
// stands at their parent node.
struct SimNode {
  int left = 0;  // descendants (0 for a tip)
  int right = 0;
  int parent = 0;  // 0 at the root
  bool fixed = false;
  double time = 0;  // internal node: when its lineage split, in intervals
  int fa = -1;      // tip: first and last interval it is found in
  int la = -1;
};

// A rooted binary tree in time with its taxa's stratigraphic ranges.
struct SimTree {
  int ntaxa = 0;
  int root = 0;
  std::vector<SimNode> nodes;  // 2*ntaxa slots

  bool IsTip(int v) const { return v >= 1 && v <= ntaxa; }
  // The other descendant of v's parent; 0 at the root.
  int Sister(int v) const;
  // The tree description in taxon numbers: (a,b) for a clade and (a)t for a
  // clade a whose ancestor is the fixed tip t, as in MorvaKine tree files.
  std::string Description() const;
  // Internal nodes in pre-order (parents before their descendants).
  std::vector<int> PreOrder() const;
};

// Simulates a tree of ntaxa taxa (at least 2) over the intervals
// 0..intervals-1: lineages split one at a time, a randomly chosen lineage
// each time, at increasing times in the older part of the record; about
// ancestors*ntaxa taxa are then made ancestors of their sister's clade
// (never both descendants of one node). Every taxon's first appearance
// comes after its lineage split off; an ancestor's first appearance lies
// between its parent's split and its own clade's split, so it is never
// later than any of its descendants' first appearance.
SimTree SimulateTree(int ntaxa, int intervals, double ancestors, SimRandom& rng);
