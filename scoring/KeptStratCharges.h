#pragma once

#include <cstdint>
#include <vector>

class DATA;

// The strat debt of one tree kept node by node, for a final-set record
// (KeptFinalSets) that follows the tree's marks: the dates DateTree gives
// its internal nodes, and each internal node's charge under its ancestor
// rule. Dates are made from the first appearances of the taxa and the
// links alone, never from a mark, so they stand while only marks change;
// a node's charge reads its own date, its descendants' dates and which
// descendant is fixed, so a changed mark changes its parent's charge
// alone. The record tells it which node's rule changed (Recharge) and
// forgets it when the links change (Forget).
//
// The total is a sum of whole-number charges, kept as an integer: it is
// the float the scorer's own pass adds up only where every charge and
// partial sum is a whole number a float holds exactly, which the caller
// must have established (PlannedScoring's exact sums).
class KeptStratCharges {
 public:
  void Forget() { made_ = false; }
  // Whether it holds the tree's dates and charges for data's designated
  // stratigraphic character, its weight and the taxa's ranges as they
  // stand.
  bool Holds(const DATA* data) const;
  // Takes the dates DateTree just left in data's rows for the internal
  // nodes order (post-order; descendants ldesc and rdesc and fixed side,
  // 0 none, 1 ldesc, 2 rdesc, indexed by node), undated as DateTree left
  // it, and charges every node.
  void Make(const DATA* data, const std::vector<int>& order, const std::vector<int>& ldesc,
            const std::vector<int>& rdesc, const std::vector<unsigned char>& side, bool undated);
  // Node x's fixed side is now side (descendants as made).
  void Recharge(int x, int side);
  // Puts the kept dates into data's rows as DateTree leaves them.
  void PutDates(DATA* data) const;
  // The strat debt of the tree, and DateTree's undated flag.
  int64_t Total() const { return total_; }
  bool Undated() const { return undated_; }

 private:
  int64_t Charge(int x, int side) const;

  bool made_ = false;
  bool undated_ = false;
  int strat_chr_ = 0;
  float weight_ = 0.0f;
  int ntaxa_ = 0;
  // The taxa's first and last intervals (1..ntaxa) the dates and charges
  // were made from.
  std::vector<int> taxa_first_;
  std::vector<int> taxa_last_;
  // Per node: date (a taxon's own first interval, DateTree's for an
  // internal node), last interval (as the rows held it), descendants,
  // charge; the internal nodes.
  std::vector<int> first_;
  std::vector<int> last_;
  std::vector<int> ldesc_;
  std::vector<int> rdesc_;
  std::vector<int64_t> charge_;
  std::vector<int> internal_;
  int64_t total_ = 0;
};
