#pragma once

#include <vector>

class NODE;
class DATA;

// One internal node of a planned tree: the matrix rows of the node and of
// its two descendants. When the node has a fixed descendant (ldesc first),
// that descendant is `first` and the other one `second`; otherwise `first`
// is ldesc and `second` rdesc. Read backwards, the steps put every node
// before its descendants.
struct PassStep {
  unsigned long long* node_row;
  const unsigned long long* first_row;
  const unsigned long long* second_row;
  // Row of the node's ancestor; null at the root.
  const unsigned long long* anc_row;
  int node;
  int first;
  int second;
  bool fixed;
};

// The internal nodes of one tree in post-order (ldesc subtree, rdesc
// subtree, node), so that a down pass over one character is a flat loop.
// Built afresh for every tree scored; the storage is kept between builds,
// so after the first tree of a size nothing is allocated. Also holds the
// working polymorphism marks of the flat polymorphic passes, by row.
class PassPlan {
 public:
  std::vector<PassStep> steps;
  std::vector<unsigned char> marks;

  // Plans the tree below root on the matrix rows; sizes marks for 2*ntaxa
  // rows.
  void Build(NODE* root, unsigned long long** rows, int ntaxa);
  // Copies the polymorphism marks of the taxa 1..ntaxa in character c.
  void LoadTipMarks(const DATA* data, int c, int ntaxa);
};

// Clears the working marks of every internal row (ntaxa+1..2*ntaxa-1) in
// character c, as the polymorphic passes leave them set.
void ClearWorkingMarks(DATA* data, int c, int ntaxa);

// Post-order walk adding the internal nodes below and at node to the plan.
void PlanPostOrderMachine(NODE* node, unsigned long long** rows, std::vector<PassStep>& steps);
