#pragma once

#include <cstdint>
#include <vector>

class DATA;
class NODE;

// Stratigraphic debt that fixing a tip of first and last intervals ft, lt
// would save when its sister's date is fs (strat weight w): nothing unless
// the tip appears first, else w * min(lt - ft + 1, fs - ft).
float StratSavings(int ft, int lt, int fs, float w);

// What the rooting screen needs of every rooting of one tree at once, for
// data in which every taxon is dated: the rooting on the branch above slot
// i (slot root: the tree as it is) is admissible or not, its strat debt in
// steps of the strat weight, and the sum of the positive strat savings of
// its tips. Made in time linear in the tree by rerooting the sums: each
// branch splits the tree into two rooted sides, and the values of a side
// follow from those of its two parts.
class RootingEdges {
 public:
  // tree: a tree array of n >= 4 taxa; outgroup[t] (t = 1..n) marks the
  // outgroup taxa when with_outgroup.
  void Make(NODE* tree, int n, DATA* data, const std::vector<char>& outgroup, bool with_outgroup);
  bool Admissible(int slot) const { return admissible_[slot] != 0; }
  // Sum over the non-root nodes of (date - date of the parent).
  int64_t StratSteps(int slot) const { return steps_[slot]; }
  double SavingsBound(int slot) const { return bound_[slot]; }

 private:
  std::vector<int> order_;  // slots in pre-order
  std::vector<int> pos_;    // pre-order position of each slot
  std::vector<int> left_, right_, parent_;
  std::vector<int> size_, og_, first_down_, first_up_;
  std::vector<int64_t> steps_down_, steps_up_, steps_;
  std::vector<double> diff_, bound_;
  std::vector<char> admissible_;
};
