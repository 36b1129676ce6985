#pragma once

#include <cstddef>
#include <vector>

#include "data/StateSet.h"
#include "scoring/PassPlan.h"

class DATA;
class NODE;

// What ParsimonyClass::RefreshFullFS needs to bring the final sets of a tree
// up to date after some of its tips were fixed or unfixed, without redoing
// every node: the tree's shape and ancestor rule at each internal node as
// they were when the final sets were made, the down-pass sets of the plain
// unordered characters (the final sets replace them in the working rows),
// and the revision of the working rows that the record describes.
class KeptFinalSets {
 public:
  typedef state_set::StateSet StateSet;

  // What Update found.
  enum class Outcome {
    // The record does not describe the rows (another tree, other counts or
    // characters, or the rows were written since): make everything afresh.
    kStale,
    // Nothing changed: the rows hold the final sets already.
    kCurrent,
    // The plain unordered characters are brought up to date; the other
    // characters (Others()) are to be made afresh.
    kUpdated,
  };

  // Starts a record of the tree whose post-order plan is steps (root: its
  // root), for the characters and counts of data as they stand; the down
  // rows are then filled through DownRow while the final sets are made,
  // and Stamp ends the record.
  void Start(NODE* tree, NODE* root, const std::vector<PassStep>& steps, const DATA* data);
  // The kept down-pass and final sets of internal node x (nchrs+1
  // entries each).
  StateSet* DownRow(int x) { return &down_[x * stride_]; }
  StateSet* FinalRow(int x) { return &final_[x * stride_]; }
  // The record describes the working rows as they stand now.
  void Stamp(const DATA* data);
  // Whether the working rows are still the ones stamped.
  bool Current(const DATA* data) const;
  // Internal nodes of the tree recorded.
  int InternalNodes() const { return static_cast<int>(order_.size()); }
  // Whether the rows of the other characters hold final sets too (not so
  // after StampKeepingUnordered).
  bool OthersFresh() const { return !others_stale_; }

  // Brings the final sets of the plain unordered characters of tree in the
  // working rows up to date for the tree's ancestor marks as they stand.
  Outcome Update(NODE* tree, DATA* data);
  // The same, for a caller that knows that the ancestor mark of tip alone
  // can have changed since the record was stamped (the links and the other
  // marks as they were): only the nodes that change reaches are visited.
  Outcome UpdateAfterMarkOf(NODE* tree, DATA* data, int tip);
  // The morphological characters other than plain unordered ones (ordered,
  // unordered with polymorphic taxa), in character order.
  const std::vector<int>& Others() const { return others_; }

  // Steps of the tree's down pass, kept node by node, for the scoring of a
  // tree whose final sets are kept (ParsimonyClass::TotalDebtAfterRefresh).
  // Counts the steps of the plain unordered characters chrs (ascending),
  // each of which must be one of the record's; false when one is not.
  bool CountStepsOf(const std::vector<int>& chrs);
  // The unweighted down-pass steps of those characters over the whole tree
  // as the record stands (made node by node the first time after Start, and
  // then kept up to date by Update).
  long long CountedSteps(StateSet** rows);
  // Stamps the record current again after a scoring that wrote the rows of
  // none of the plain unordered characters: those rows still hold the
  // final sets, and the next Update hands the other characters back to be
  // made afresh (kUpdated) even when no mark changed.
  void StampKeepingUnordered(const DATA* data);

 private:
  // Takes the tree's links as they stand: marks in dirty_ the internal
  // nodes whose descendants or ancestor rule changed and in moved_ those
  // whose ancestor changed, sets any when one did (links_changed when a
  // link did), and orders the nodes afresh. False when the tree is not one
  // of the record's internal nodes.
  bool Reshape(NODE* tree, bool& any, bool& links_changed);
  // Whether root and every recorded internal node have the recorded links.
  bool LinksAsRecorded(const NODE* tree, const NODE* root) const;
  // Puts the kept final sets back into the working rows.
  void RestoreFinalRows(StateSet** rows);
  // Up: the down-pass sets that a changed rule or descendant reaches, in
  // post-order.
  void UpdateDownSets(NODE* tree, StateSet** rows);
  // Down: the final sets that a changed node or ancestor reaches, in
  // pre-order (the root's final set is its down-pass set).
  void UpdateFinalSets(StateSet** rows);
  // Internal node x's down-pass set (and its rule and kept steps) made
  // again from its descendants'; true when the set changed.
  bool RemakeDown(NODE* tree, StateSet** rows, int x);
  // Internal node x's final set made again from its ancestor's final set
  // and the down-pass sets, in the rows and the copy; true when it changed.
  bool RemakeFinal(StateSet** rows, int x);
  bool MakeFinal(StateSet** rows, int x);
  // The kept down-pass row of node x: a tip's row of the matrix, else the
  // record's.
  const StateSet* DownOf(StateSet** rows, int x) const {
    return x <= ntaxa_ ? rows[x] : &down_[x * stride_];
  }

  // The stamp (revision, counts) and the node lists look like PackedDebt's
  // on purpose and stay apart: this record keeps final sets per node and
  // is checked against the rows on every refresh, PackedDebt keeps packed
  // planes of the taxa checked once per layout. Each is laid out for its
  // own inner loop, and a shared base would tie their stamps together.
  bool started_ = false;
  unsigned long long revision_ = 0;
  int ntaxa_ = 0;
  int nchrs_ = 0;
  std::size_t stride_ = 1;
  int root_ = 0;
  // Internal nodes in post-order.
  std::vector<int> order_;
  // Per node: descendants, ancestor (-1 at the root), and the ancestor rule
  // used: whether a descendant is fixed, and which one stands first.
  std::vector<int> ldesc_;
  std::vector<int> rdesc_;
  std::vector<int> anc_;
  std::vector<unsigned char> fixed_;
  std::vector<int> first_;
  // Plain unordered characters (updated node by node) and the others.
  std::vector<int> unord_;
  std::vector<int> others_;
  // Down-pass and final sets of the internal nodes, (2*ntaxa) rows of
  // nchrs+1, and the revision of the taxa's rows they were made from.
  std::vector<StateSet> down_;
  std::vector<StateSet> final_;
  unsigned long long taxa_revision_ = 0;
  // Steps kept per internal node: which of unord_ count (counted_, for the
  // list counted_chrs_), the unweighted count per node, whether it is made.
  std::vector<unsigned char> counted_;
  std::vector<int> counted_chrs_;
  std::vector<int> node_steps_;
  bool steps_known_ = false;
  // The rows of others_ were written since the record was stamped.
  bool others_stale_ = false;
  // Work flags of one update, per node.
  std::vector<unsigned char> down_changed_;
  std::vector<unsigned char> final_changed_;
  std::vector<unsigned char> dirty_;
  std::vector<unsigned char> moved_;
  std::vector<int> new_order_;
  // Work lists of UpdateAfterMarkOf: the path made again going up (flagged
  // in on_path_, cleared after) and the nodes still to visit going down.
  std::vector<int> path_;
  std::vector<unsigned char> on_path_;
  std::vector<int> walk_;
};
