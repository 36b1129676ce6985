#pragma once

#include "scoring/KeptFinalSets.h"
#include "scoring/PlannedScoring.h"

class DATA;
class NODE;

// The scorer: optimises one character at a time on a rooted tree, adds the
// weighted steps to debt, and leaves the reconstructed state sets, working
// polymorphism marks and node dates of the internal nodes in the working
// rows of DATA. Every ParsimonyClass writes into the same DATA rows, so no
// two scoring operations may run interleaved.
class ParsimonyClass {
 public:
  float debt;
  int chr;
  bool undated;
  unsigned long long** state_sets;

  ParsimonyClass();
  ~ParsimonyClass();

  // Unordered characters (character chr; state_sets bound). The down
  // passes run post-order from an internal node, write the down-pass sets
  // of the internal nodes and add the weighted steps to debt; the Poly form
  // also writes the working marks. The final pass runs pre-order from the
  // root after a down pass and leaves the final sets (root unchanged).
  void DownPassUnord(NODE* node, DATA* data);
  void DownPassUnordPoly(NODE* node, DATA* data);
  void FinalPassUnord(NODE* node, DATA* data);
  void GetDownPassSet(NODE* tree, DATA* data, int* c);

  // Ordered characters: joins of two node sets (charged or not), of two
  // raw sets, the median of three node sets, and the passes as above.
  unsigned long long OrdCombination(NODE* a, NODE* b, bool charge, DATA* data);
  unsigned long long OrdCombinationPoly(NODE* a, NODE* b, bool charge, DATA* data);
  unsigned long long OrdCombination(unsigned long long a, unsigned long long b, DATA* data);
  unsigned long long OrdCombination(NODE* n1, NODE* n2, NODE* n3, DATA* data);
  void DownPassOrd(NODE* node, DATA* data);
  void DownPassOrdPoly(NODE* node, DATA* data);
  void FinalPassOrd(NODE* node, DATA* data);

  // Stratigraphic dating and debt. DateTree dates the internal nodes
  // (down pass, then up pass when a lineage is undated); DoStratDebtInt
  // adds the weighted strat debt of the dates as they stand (nothing
  // without ranges); GetStratDebt does both from debt 0 and returns it
  // (0.0 without a stratigraphic character).
  void DateTree(NODE* root, DATA* data);
  void StratDownPassInt(NODE* node, DATA* data);
  void StratUpPassInt(NODE* node, DATA* data);
  void DoStratDebtInt(NODE* node, DATA* data);
  float GetStratDebt(NODE* root, DATA* data);
  void StratDownPassChr(NODE* node, DATA* data);
  void StratUpPassChr(NODE* node, DATA* data);
  void DoStratDebtChr(NODE* node, DATA* data);
  // out[t] (t = 1..ntaxa; out holds ntaxa+1 entries) = the strat debt of
  // the tree below root with no tip fixed less its debt with tip t alone
  // fixed; the debt with any set of tips fixed (no two of them sisters) is
  // the debt with none less the sum of their entries, exactly where the
  // sums are exact (SumsExactInAnyOrder). Dates the tree as DateTree does,
  // then puts the dates back: writes no row; every entry 0 without ranges.
  void TipStratSavings(NODE* root, DATA* data, float* out);
  // DateTree, for a caller that knows the tree below root has the links
  // of the tree this object's final-set record describes: the record's
  // kept dates when it holds them (KeepStratCharges on).
  void DateKeptTree(NODE* root, DATA* data);
  // Whether the debts made with the final-set record (TotalDebtAfterRefresh
  // and TotalDebtAfterMarkOf) take the strat debt from the record's kept
  // dates and per-node charges rather than dating and charging the tree
  // again; off unless set.
  // Whether the final-set record keeps the sets of the plain unordered
  // characters packed, many to a word (PackedFinalSets); off unless set,
  // taken at the next record made.
  void UsePackedFinalSets(bool on) { kept.UsePacked(on); }
  void KeepStratCharges(bool on) {
    keep_strat = on;
    planned.KeepStratCharges(on);
  }

  // Total debt (morph + strat, from debt 0) of the tree below root;
  // final sets of one character or of every morphological character of a
  // tree array; the plain-pass total and the debt of one character.
  float TotalDebt(NODE* root, DATA* data);
  // The same float, for callers that read nothing but the number: the
  // working rows of the characters the packed kernel takes (plain
  // unordered ones, plain ordered ones whose taxa hold ranges) are left as
  // they were when the sums are exact in any order; the revision of the
  // rows is drawn afresh all the same. MORVAKINE_PLAIN_KERNEL=1 in the
  // environment makes it TotalDebt.
  float TotalDebtOnly(NODE* root, DATA* data);
  // The same float as TotalDebt(root, data), for the tree array tree whose
  // final sets this object made last (RefreshFullFS), its marks changed or
  // not since: the steps of the plain unordered characters come from the
  // kept record, brought up to date, and their rows keep the final sets,
  // so that the next RefreshFullFS need not make the tree afresh. The rows
  // of the other characters are those TotalDebt leaves.
  float TotalDebtAfterRefresh(NODE* tree, NODE* root, DATA* data);
  // The same float, for a caller that knows that since this object's last
  // refresh or debt of tree nothing has changed but the ancestor mark of
  // tip (null: nothing at all; no link, no other mark): the record is
  // brought up to date as RefreshAfterMarkOf brings it, without comparing
  // the tree's links and rules with the recorded ones.
  float TotalDebtAfterMarkOf(NODE* tree, NODE* root, DATA* data, const NODE* tip);
  // Whether the kept record describes tree as it stands: its links, and at
  // every internal node the ancestor rule of the marks (for the checks of
  // callers that claim only some marks changed).
  bool KeptRecordDescribes(NODE* tree) const { return kept.Describes(tree); }
  // Whether the tree a regraft would make surely scores above limit: tree's
  // root joins node p's clade and the rest, and the clade is moved onto the
  // branch above node t of the rest. True only when the packed kernel takes
  // every character scored (all weights whole and not negative, sums exact)
  // and its count of the new tree, which is the TotalDebt of that tree in
  // any rooting, exceeds limit; false whenever it cannot tell. Writes no
  // row. MORVAKINE_PLAIN_KERNEL=1 or MORVAKINE_FULL_REGRAFT=1 in the
  // environment make it always false.
  bool RegraftAbove(NODE* tree, int p, int t, DATA* data, float limit);
  void GetFinalSet(NODE* root, DATA* data, int* c);
  void MakeFullFS(NODE* tree, DATA* data);
  // Leaves in the working rows and marks exactly what MakeFullFS(tree, data)
  // leaves, for the tree and its ancestor marks as they stand. When this
  // object made the final sets of a tree of the same links with
  // RefreshFullFS, and nothing has written the matrix rows or marks since
  // (DATA::RowsRevision tells), only the nodes whose sets a changed mark
  // can reach are made again; otherwise everything is. debt and chr are
  // left as they were.
  void RefreshFullFS(NODE* tree, DATA* data);
  // The same, for a caller that knows that since this object's last
  // refresh of tree nothing has changed but the ancestor mark of tip (no
  // link, no other mark; rows written since are seen as RefreshFullFS sees
  // them): only the sets that change reaches are visited.
  void RefreshAfterMarkOf(NODE* tree, DATA* data, const NODE* tip);
  // The same when the marks of the tips tips[0..count) (taxon numbers) can
  // have changed and nothing else.
  void RefreshAfterMarksOf(NODE* tree, DATA* data, const int* tips, int count);
  // Whether the rows still hold the final sets the last RefreshFullFS left,
  // nothing having written the rows or marks since (DATA::RowsRevision);
  // whether the tree's links and ancestor marks are still those is the
  // caller's to know.
  bool FinalSetsKept(const DATA* data) const { return kept.Current(data) && kept.OthersFresh(); }
  // The number of characters of the tip-gain estimate (ChrChoice::kTipGain)
  // whose set at taxon tip is not empty and shares no state with the set
  // the working rows hold at internal node parent, when the rows hold the
  // final sets of this object's packed record (nothing written since); -1
  // otherwise.
  int KeptDisjointAtParent(const DATA* data, int tip, int parent) {
    return kept.Current(data) ? kept.DisjointAtParent(data, tip, parent) : -1;
  }
  float TotalDebtPolymorph(NODE* root, DATA* data);
  // Whether every weighted charge TotalDebt adds over a tree of
  // internal_nodes internal nodes is a whole number and every partial sum
  // stays below 2^24, so that the float TotalDebt gives is the exact sum
  // (PlannedScoring::ExactInAnyOrder).
  bool SumsExactInAnyOrder(const DATA* data, int internal_nodes) const {
    return planned.ScoredSumsExact(data, internal_nodes);
  }
  float SingleChrDebt(NODE* tree, DATA* data, int* c);

  // Fit indices of a tree array (CI, RI, RCI, StratRI and their one-
  // character forms); StratRI reads the dates of the last DateTree.
  float FullConsistencyIndex(NODE* tree, DATA* data);
  float FullRetentionIndex(NODE* tree, DATA* data);
  float FullRescaledCI(NODE* tree, DATA* data);
  float SingleChrStratRetentionIndex(NODE* tree, int c, DATA* data);
  float SingleChrConsistencyIndex(NODE* tree, int* c, DATA* data);
  float SingleChrRetentionIndex(NODE* tree, int* c, DATA* data);
  float SingleChrRescaledCI(NODE* tree, int* c, DATA* data);

 private:
  // The tail of a refresh once the record is updated (or found stale).
  void FinishRefresh(NODE* tree, DATA* data, KeptFinalSets::Outcome outcome);
  // The start of every whole-tree debt: the working rows taken, debt 0;
  // false when root is missing or a tip (nothing to score).
  bool StartWholeTreeDebt(NODE* root, DATA* data);
  // The scoring of whole trees over a post-order plan (working storage).
  PlannedScoring planned;
  // The final sets of the last MakeFullFS made through RefreshFullFS.
  KeptFinalSets kept;
  bool keep_strat = false;
};
