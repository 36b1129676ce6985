#pragma once

#include <cstdint>
#include <vector>

#include "data/CharacterClasses.h"
#include "scoring/PackedDebt.h"
#include "scoring/PassPlan.h"

class DATA;
class KeptFinalSets;
class NODE;
class ParsimonyClass;

// The scoring of a whole tree over a post-order plan (PassPlan) instead of
// the recursive passes: TotalDebt, TotalDebtPolymorph and MakeFullFS run
// here. Each node step is the kernel the recursive passes use (PassKernels),
// so the sets, marks and charges are the same; the stratigraphic characters
// and the passes the plan has no flat form for go through the scorer's own
// members. Holds the plan and the working lists of one scoring; they are
// rebuilt for every tree, and kept between trees so that after the first
// tree of a size nothing is allocated.
//
// How the sums are made. The debt is a single-precision sum of weighted
// charges, added character by character in ascending order and, within a
// character, node by node in post-order. Going through the matrix that way
// jumps from row to row; going node by node over all characters reads each
// row front to back and is several times faster. Float addition is not
// associative in general, so the fast order is taken only when it cannot
// change a single bit: when every weight involved is a whole number and the
// largest debt the tree could reach (a bound from the number of nodes and
// states) stays below 2^24. Every charge and every partial sum is then a
// whole number that a float holds exactly, so any order gives the same
// float. Otherwise the characters are scored one by one in the plain order.
class PlannedScoring {
 public:
  // pc.debt = the total debt of the tree below root (morph + strat) over
  // the characters ChrChoice::kScored takes; pc.chr is left at the last
  // character. root is an internal node. With kept, a record brought up to
  // date for this tree (KeptFinalSets::Update), the steps of the plain
  // unordered characters are taken from it where it can give them, their
  // rows (the final sets) are left alone and the record is stamped again.
  void TotalDebt(ParsimonyClass& pc, NODE* root, DATA* data, KeptFinalSets* kept = nullptr);
  // The same float as TotalDebt, for callers that need the number alone:
  // where the sums are exact in any order, the characters PackedDebt takes
  // are scored by it and their working rows are not written (the rest are
  // scored as TotalDebt scores them). Draws a new rows revision all the
  // same, so no record of the rows stays current.
  void TotalDebtOnly(ParsimonyClass& pc, NODE* root, DATA* data);
  // The total debt of the tree a regraft would make, without making it:
  // tree's root joins node p's clade and the rest, and the clade is moved
  // onto the branch above node t of the rest (see PackedDebt::RegraftSteps).
  // The same float TotalDebt gives that tree in any rooting; -1 when the
  // packed kernel does not take every character scored, a weight is
  // negative, the sums are not exact in any order or the tree is not of
  // that form.
  float RegraftDebt(NODE* tree, int p, int t, DATA* data);
  // The same with every character scored by the plain passes (marks not
  // looked at).
  void TotalDebtPlain(ParsimonyClass& pc, NODE* root, DATA* data);
  // Final sets of every character ChrChoice::kFinalSets takes into the
  // working rows of the tree array tree, adding their steps to pc.debt;
  // pc.chr is left at the last of them. With keep, the down-pass sets of
  // the plain unordered characters are recorded in it and it is stamped.
  void FullFinalSets(ParsimonyClass& pc, NODE* tree, DATA* data, KeptFinalSets* keep);
  // ExactFor of the characters TotalDebt scores, from 0, for a tree of
  // nodes internal nodes.
  bool ScoredSumsExact(const DATA* data, int nodes) const;
  // Whether TotalDebt with a record takes the strat debt from the record's
  // kept charges (off unless set).
  void KeepStratCharges(bool on) { kept_strat = on; }

 private:
  // Whether, for the characters chrs of data, every charge over the
  // planned tree is a whole number and the sum of their sizes from start
  // stays below 2^24 (see the note above). Stratigraphic characters count
  // only when they are the designated one.
  bool ExactInAnyOrder(const std::vector<ClassedChr>& chrs, const DATA* data, float start) const;
  // The same for a tree of nodes internal nodes.
  bool ExactFor(const std::vector<ClassedChr>& chrs, const DATA* data, float start,
                double nodes) const;
  // ExactFor of the scored characters from 0 for nodes internal nodes,
  // kept while packed's layout, nodes and the stratigraphic character stay.
  bool PackedExact(const DATA* data, int nodes);
  void TotalDebtInOrder(ParsimonyClass& pc, NODE* root, DATA* data);
  // With use_packed the characters packed takes are left to it (Prepare
  // and Order made; the plan built when packed.RestNeedsPlan()). With kept
  // the plain unordered characters are counted from it where it can (true
  // then: their rows were not written).
  bool TotalDebtSwept(ParsimonyClass& pc, NODE* root, DATA* data, bool use_packed,
                      KeptFinalSets* kept = nullptr);
  // The weighted steps of the plain unordered characters in sweep_unord,
  // from kept, added to total; false (total as it was) when kept cannot
  // give them or their weights differ.
  bool KeptUnordWeighted(KeptFinalSets& kept, const DATA* data, int64_t& total);
  void FinalSetsInOrder(ParsimonyClass& pc, NODE* root, DATA* data, KeptFinalSets* keep);
  void FinalSetsSwept(ParsimonyClass& pc, NODE* root, DATA* data, KeptFinalSets* keep);
  // Down pass of the plain unordered characters in sweep_unord, node by
  // node; returns their weighted steps (whole weights).
  long long SweepUnordWeighted(const DATA* data);
  // Down pass of the plain ordered characters in sweep_ord, node by node;
  // returns their weighted steps (whole weights).
  long long SweepOrdWeighted(const DATA* data);
  // Clears the sweep lists.
  void StartSweep();
  // Whether the scored characters are all plain unordered or
  // stratigraphic and their sums exact for a tree of nodes internal nodes
  // (the path of TotalDebt with a record); the answer kept while what it
  // reads stays.
  bool KeptPathExact(const DATA* data, int nodes);
  // Whether every character of chrs is plain unordered or stratigraphic.
  static bool OnlyPlainUnordered(const std::vector<ClassedChr>& chrs);

  PassPlan plan;
  bool kept_strat = false;
  // False while a scoring has not built the plan for its tree (TotalDebt
  // from a kept record builds it only when it comes to need it).
  bool plan_built = true;
  // Characters handled node by node in one scoring call, with their state
  // masks and step counts.
  std::vector<int> sweep_unord;
  std::vector<int> sweep_ord;
  std::vector<unsigned long long> sweep_masks;
  std::vector<int> unord_steps;
  std::vector<int> ord_steps;
  // The down pass of many characters per word (TotalDebtOnly), and
  // whether the sums were exact in any order for its last layout, node
  // count and stratigraphic character.
  PackedDebt packed;
  bool exact = false;
  unsigned long long exact_layout = 0;
  int exact_nodes = -1;
  int exact_strat = -2;
  bool kept_exact = false;
  bool kept_exact_known = false;
  unsigned long long kept_exact_taxa = 0;
  int kept_exact_nodes = -1;
  int kept_exact_strat = -2;
  std::vector<float> kept_exact_weights;
};
