#pragma once

#include <cstddef>
#include <vector>

#include "data/StateSet.h"
#include "scoring/KeptStratCharges.h"
#include "scoring/PackedFinalSets.h"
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
  bool OthersFresh() const { return !others_stale_ || others_.empty(); }

  // Brings the final sets of the plain unordered characters of tree in the
  // working rows up to date for the tree's ancestor marks as they stand.
  Outcome Update(NODE* tree, DATA* data);
  // The same, for a caller that knows that the ancestor mark of tip alone
  // can have changed since the record was stamped (the links and the other
  // marks as they were): only the nodes that change reaches are visited.
  Outcome UpdateAfterMarkOf(NODE* tree, DATA* data, int tip);
  // The same when the marks of the tips tips[0..count) (taxon numbers) can
  // have changed and nothing else.
  Outcome UpdateAfterMarksOf(NODE* tree, DATA* data, const int* tips, int count);
  // The same, for a caller that knows that neither the links nor a mark
  // changed since the record was made or brought up to date: a current
  // record is taken as it stands, a stale one goes through Update.
  Outcome UpdateIfStale(NODE* tree, DATA* data);
  // Whether the record describes tree as it stands: the same root and
  // links, and at every internal node the ancestor rule the marks make.
  bool Describes(NODE* tree) const;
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

  // The strat debt of the tree as the record describes it (its links and
  // the marks it was brought up to), kept node by node: whether it holds
  // it for data as it stands, the charges, and KeepStrat to make them
  // from the dates DateTree just left in the rows (see KeptStratCharges).
  // Whether the records started from now on keep the sets of the plain
  // unordered characters packed (PackedFinalSets) rather than one word per
  // character; off unless set.
  void UsePacked(bool on) { use_packed_ = on; }

  // The number of characters of the tip-gain estimate (ChrChoice::kTipGain)
  // whose set at taxon tip is not empty and shares no state with the
  // record's final set of internal node parent, from the packed sets; -1
  // when the record is not packed or one of them is not among its plain
  // unordered characters. The caller must know the record stands for the
  // rows (Current).
  int DisjointAtParent(const DATA* data, int tip, int parent);

  bool StratHeld(const DATA* data) const { return started_ && strat_.Holds(data); }
  const KeptStratCharges& Strat() const { return strat_; }
  void KeepStrat(const DATA* data, bool undated);

 private:
  // Takes the tree's links as they stand: marks in dirty_ the internal
  // nodes whose descendants or ancestor rule changed and in moved_ those
  // whose ancestor changed, sets any when one did (links_changed when a
  // link did), and orders the nodes afresh. False when the tree is not one
  // of the record's internal nodes.
  bool Reshape(NODE* tree, bool& any, bool& links_changed);
  // Whether root and every recorded internal node have the recorded links.
  bool LinksAsRecorded(const NODE* tree, const NODE* root) const;
  // Brings the record to the ancestor rule of internal node parent as the
  // marks make it now, and the sets that reaches; false when the rule is
  // the one recorded (nothing is done then).
  bool FollowMarkOf(NODE* tree, StateSet** rows, int parent);
  // Whether the characters are those of the record (see the .cpp).
  bool SameCharacters(const DATA* data);
  // Node x's counted steps are now steps (the kept total follows).
  void SetNodeSteps(int x, int steps) {
    steps_total_ += steps - node_steps_[x];
    node_steps_[x] = steps;
  }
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
  // Their sum over the internal nodes, once made.
  long long steps_total_ = 0;
  bool steps_total_known_ = false;
  // The rows of others_ were written since the record was stamped.
  bool others_stale_ = false;
  // The strat charges of the tree, and the fixed side of each node for
  // making them.
  KeptStratCharges strat_;
  // The packed sets (made at the first stamp after Start from down_ and
  // final_; final_ is kept up to date with them, down_ is not), whether
  // this record uses them, and the setting for the next Start.
  PackedFinalSets packed_;
  bool packed_on_ = false;
  bool use_packed_ = false;
  // The packed sets took the tip-gain characters (gain_ok_) of the taxa
  // revision gain_taxa_, since they were last made (gain_made_).
  bool gain_made_ = false;
  bool gain_ok_ = false;
  unsigned long long gain_taxa_ = 0;
  std::vector<int> gain_list_;
  std::vector<unsigned char> sides_;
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
