#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/CharacterClasses.h"
#include "util/TargetClones.h"

class DATA;
class NODE;

// The down pass of many characters at once, 64 to a machine word. The
// characters it takes are cut into units of one unordered character each
// and laid out in blocks of up to 64 units of one weight; a block holds one
// word per state (a plane: bit i set when unit i of the block holds that
// state), so that one join of two nodes is a handful of AND/OR operations
// per plane for 64 units and its steps are the population count of one
// word. A block's debt is its count of steps times its weight.
//
// Which characters it takes, and why their steps and sets are exactly those
// of the character-by-character passes:
// - Plain unordered characters (no taxon marked polymorphic). At a node
//   without a fixed descendant the join is the intersection of the two
//   descendants' sets when they share a state, else their union, and costs
//   one step when both are non-empty and disjoint (an empty, missing set
//   passes the other one up at no cost). Per plane that is
//     x = a & b,  set = x | ((a | b) & ~any(x)),  step = any(a) & any(b) & ~any(x)
//   where any() ORs the planes of the block: bit for bit the same set and
//   the same step for each of the 64 units.
// - Plain ordered characters of k states whose every taxon holds a range
//   of states inside 0..k-1 (or is missing). Such a character is the sum of
//   k-1 binary characters, threshold j = 1..k-1 asking "state >= j": a
//   range [lo, hi] holds answer 0 when lo < j and answer 1 when hi >= j.
//   The ordered join of two ranges is their intersection when they meet,
//   at no cost; otherwise, with the lower one ending at lo and the upper
//   one starting at hi, the range [lo, hi] at a cost of hi - lo. Threshold
//   by threshold: when they meet, the answers of the intersection are the
//   intersections of the answers (it holds 1 exactly when both highs reach
//   j, 0 exactly when both lows stay below j), at no cost; when they do
//   not, thresholds lo < j <= hi see {0} against {1} (one step each, hi - lo
//   in all, and the union {0,1} is the answer of [lo, hi] there), and every
//   other threshold sees answers that share the one answer of [lo, hi]
//   there. A missing side passes the other up at no cost in both forms. So
//   the unordered join of the k-1 binary units gives, unit for unit, the
//   answers of the ordered set and the same steps, and every set made stays
//   a range inside 0..k-1, so this holds at every node.
// Everything else (polymorphic marks, ordered cells that are no ranges,
// stratigraphic characters, weights that are no whole numbers) stays with
// the per-character passes, and so do trees with a fixed node (the
// ancestor rule of a fixed tip is not covered here): Run declines them.
//
// The sets it makes stay in its own planes: the working rows of DATA are
// not written for the characters it takes (Unpack gives them back for
// checking).
class PackedDebt {
 public:
  // Makes the layout and the taxa's planes for the characters data's
  // TotalDebt scores, unless those of the last call still hold (the same
  // DATA, counts, taxa revision and weights). False when it takes no
  // character.
  bool Prepare(const DATA* data);
  // Whether character c is one it takes (after Prepare).
  bool Takes(int c) const { return c >= 0 && c < static_cast<int>(taken_.size()) && taken_[c]; }
  // The characters TotalDebt scores that it does not take, in order.
  const std::vector<ClassedChr>& Rest() const { return rest_; }
  // Whether the characters it leaves need the plan of PlannedScoring (some
  // are morphological).
  bool RestNeedsPlan() const { return rest_needs_plan_; }
  // Counts the layouts made; a new one means new characters or weights.
  unsigned long long Layouts() const { return layouts_; }
  // Orders the internal nodes below root (internal) so that every node
  // follows its descendants; false when a node has a fixed descendant.
  bool Order(NODE* root);
  // Number of internal nodes ordered.
  int Nodes() const { return static_cast<int>(order_.size()); }
  // Down pass over the nodes ordered; returns the weighted steps of the
  // characters it takes.
  int64_t Run();
  // Whether every weight of the characters it takes is zero or more.
  bool NonNegative() const { return nonnegative_; }

  // The screen of a rearrangement without scoring it. tree is a tree array
  // of ntaxa taxa whose root joins the clade of node p and the rest of the
  // tree (the root's other side). The rearrangement moves the clade onto
  // the branch above node t of the rest (t not the rest's top node).
  // Returns the weighted steps of the characters it takes on the tree so
  // made, or -1 when tree is not of that form or holds a fixed node. See
  // PackedRegraft.cpp for why the count is exact. The passes over the rest
  // and the clade are made once per tree and p (the tree's links are
  // compared on every call) and kept apart from what Run makes.
  int64_t RegraftSteps(NODE* tree, int ntaxa, int p, int t);
  // Internal nodes of the rearranged tree of the last RegraftSteps.
  int RegraftNodes() const { return regraft_nodes_; }

  // The set of character c (taken) at node x as the per-character down
  // pass would leave it in the working row, after Run (x internal) or
  // Prepare (x a taxon).
  unsigned long long Unpack(int x, int c) const;

 private:
  struct Block {
    int offset;  // first plane of the block in a node's words
    int planes;
    int64_t weight;
  };
  // One unit: character chr, threshold (0 for an unordered character,
  // 1..k-1 for the binary units of an ordered one), where it lies.
  struct Unit {
    int chr;
    int threshold;
    int states;  // planes it needs (2 for a threshold unit)
    int64_t weight;
    int block;
    int bit;
  };
  // One internal node and its descendants' slots.
  struct Join {
    int node;
    int left;
    int right;
  };
  void Layout(const DATA* data);
  bool OrderInto(NODE* root, std::vector<Join>& order);
  // The down pass over order with the planes at planes (a node's words
  // at x * words_); returns the weighted steps.
  int64_t RunOrder(const std::vector<Join>& order, uint64_t* planes);
  // Whether tree, ntaxa and p are those the kept regraft passes describe.
  bool SameRegraftTree(NODE* tree, int ntaxa, int p) const;
  // Makes the regraft passes of tree (root joins p and s); false when a
  // node is fixed.
  bool PrepareRegraft(NODE* tree, int ntaxa, NODE* p, NODE* s);
  void FillTaxa(const DATA* data);
  uint64_t* Node(int x) { return &planes_[static_cast<std::size_t>(x) * words_]; }
  const uint64_t* Node(int x) const { return &planes_[static_cast<std::size_t>(x) * words_]; }

  // What the layout was made for, laid out like KeptFinalSets' stamp but
  // kept apart from it (see there): the two records go stale at different
  // times and each serves its own inner loop.
  const DATA* data_ = nullptr;
  unsigned long long revision_ = 0;
  int ntaxa_ = 0;
  int nchrs_ = 0;
  std::vector<float> weights_;
  std::vector<unsigned char> taken_;
  std::vector<Unit> units_;
  // Per character: its first unit and count (for Unpack).
  std::vector<int> first_unit_;
  std::vector<int> unit_count_;
  std::vector<Block> blocks_;
  std::vector<ClassedChr> rest_;
  bool rest_needs_plan_ = false;
  bool nonnegative_ = true;
  unsigned long long layouts_ = 0;
  // Internal nodes: index and descendants' indices, each node after its
  // descendants; the stack that makes the order.
  std::vector<Join> order_;
  std::vector<NODE*> stack_;
  // The regraft passes: the tree array, taxa, clade and layout they
  // describe, whether they apply, the steps of rest and clade and the
  // internal nodes of the rearranged tree.
  NODE* regraft_tree_ = nullptr;
  int regraft_ntaxa_ = 0;
  int regraft_p_ = -1;
  unsigned long long regraft_layout_ = 0;
  bool regraft_ok_ = false;
  int64_t regraft_base_ = 0;
  int regraft_nodes_ = 0;
  // The tree's links when they were made: ldesc and rdesc of slot i at
  // 2i and 2i+1, and its fixed mark.
  std::vector<NODE*> links_;
  std::vector<unsigned char> link_fixed_;
  // Down-pass sets of rest and clade (own planes; a taxon's are copied
  // from planes_), and the rest's sets seen from above each node.
  std::vector<uint64_t> down_;
  std::vector<uint64_t> up_;
  // Slots of the rest whose branch can take the clade.
  std::vector<unsigned char> takes_clade_;
  // Post-orders of rest and clade, and a work block of one node.
  std::vector<Join> rest_order_;
  std::vector<Join> clade_order_;
  std::vector<uint64_t> edge_;
  std::size_t words_ = 0;
  std::vector<uint64_t> planes_;
};
