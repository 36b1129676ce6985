#pragma once

#include <limits>

class DATA;
class NODE;

// The stratigraphic fit of one reading of a tree, all in intervals (the
// unit of the stratigraphic character). A value that is undefined for the
// tree (a divisor of 0, no dated taxon) is NaN.
struct StratFit {
  static constexpr float kUndefined = std::numeric_limits<float>::quiet_NaN();
  // Minimum implied gap: the ghost ranges the dating of the tree implies.
  float mig = kUndefined;
  // Stratigraphic consistency index (Huelsenbeck 1994): the share of the
  // nodes other than the root whose oldest taxon is not older than the
  // oldest taxon of their sister. With ancestors, the single taxon that
  // descends from an ancestor is one more node, consistent when it is not
  // older than the ancestor.
  float sci = kUndefined;
  // Relative completeness index (Benton & Storrs 1994): 1 - MIG/SRL.
  float completeness = kUndefined;
  // Gap excess ratio (Wills 1999): (Gmax - MIG)/(Gmax - Gmin).
  float ger = kUndefined;
  // Manhattan stratigraphic measure MSM* (Siddall 1998; Pol & Norell
  // 2001): Gmin/MIG.
  float msm = kUndefined;
};

// The indices of a tree twice: as the program dates it, a fixed tip being
// the direct ancestor of its sister's lineage, and on the same topology
// with every tip a terminal (the reading other programs such as strap
// make). Undated taxa are left out: the tree is read as if they were
// pruned from it.
struct TreeStratFit {
  StratFit ancestors;
  StratFit plain;
  int dated = 0;                     // taxa with a first appearance
  float srl = StratFit::kUndefined;  // summed observed ranges
  // The least and greatest MIG of any tree of these taxa without
  // ancestors. An ancestor closes gaps no such tree can, so the MIG of the
  // ancestors reading may fall below gmin, and its GER and MSM* then
  // exceed 1 (the tree fits better than any tree without ancestors).
  float gmin = StratFit::kUndefined;
  float gmax = StratFit::kUndefined;
};

// The fit of the tree array of ntaxa taxa, fa[t] and la[t] (t = 1..ntaxa)
// the first and last interval of taxon t, fa[t] < 0 for an undated taxon.
// A taxon's observed range is la - fa + 1 intervals (the intervals it is
// found in); a ghost range counts the intervals a lineage must have lived
// unrecorded: the difference of the first appearances of two sister
// lineages, and for an ancestor the strat debt's rule (the intervals
// between the ancestor's range and its descendant's first appearance, or
// by which the descendant appears before the ancestor).
TreeStratFit StratigraphicFit(NODE* tree, int ntaxa, const int* fa, const int* la);
// The same with the ranges of the data's stratigraphic character; every
// value undefined without one.
TreeStratFit StratigraphicFit(NODE* tree, const DATA* data);
