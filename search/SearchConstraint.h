#pragma once

#include <vector>

#include "tree/CladeBits.h"

class NODE;

// The clades a constrained search keeps (TNT's force, PAUP*'s constraint
// trees): every clade of a constraint tree, which may be unresolved, must
// stand in every tree the search judges. A clade is a set of taxa below an
// internal node of a rooted tree; an ancestor (a fixed tip) counts as a tip
// of the clade it stands in, so a clade says nothing about ancestors.
//
// Rootings: the swap moves clades on the tree as if it had no root and the
// ancestor search then judges each admissible rooting as a tree of its own.
// A rooting is judged only when it holds every clade as a clade of the
// rooted tree (KeptAtRooting); a rearrangement none of whose branches is
// such a rooting is not judged at all (KeptAsSplits). Without a
// stratigraphic character the debt is the same at every rooting and the
// search keeps one rooting of each tree, on its root taxon: a clade is then
// kept when it is one side of a branch of the tree, since the trees can be
// rooted so that every constraint clade is a clade once each is such a side
// (the clades of a tree are nested or apart, and the branch of any one of
// them lies inside none of the others).
class SearchConstraint {
 public:
  // The clades to keep and those to forbid (a negative constraint, as a
  // decay search needs: no judged tree may hold one of them), as taxon
  // numbers of 1..ntaxa (others are passed over); a clade of fewer than two
  // taxa or of every taxon says nothing and is dropped, and so is a
  // repeated one.
  SearchConstraint(int ntaxa, const std::vector<std::vector<int>>& clades,
                   const std::vector<std::vector<int>>& forbidden = {});

  // The clades kept and the clades forbidden, each ascending.
  std::vector<std::vector<int>> Clades() const;
  std::vector<std::vector<int>> Forbidden() const;
  bool Empty() const { return clades_.empty(); }
  bool HasForbidden() const { return kept_ < clades_.size(); }

  // True when every clade to keep, restricted to the taxa of the rooted tree
  // below root (a tree of some taxa while stepwise addition builds it), is
  // the set of taxa below a node of it or of all its taxa, and, when the
  // tree holds every taxon, no forbidden clade is.
  bool KeptBy(NODE* root);
  // True when every clade to keep is one side of a branch of the tree below
  // root (of all the taxa), whatever its root, and, without any_rooting, no
  // forbidden clade is (the tree stands for all its rootings; with
  // any_rooting each rooting is judged alone by KeptAtRooting). Keeps what
  // KeptAtRooting reads.
  bool KeptAsSplits(NODE* root, bool any_rooting = true);
  // After KeptAsSplits returned true for the tree whose array is tree: true
  // when the tree rooted on the branch above slot (slot at the root: the
  // tree as it is) holds every clade to keep as a clade and no forbidden one.
  bool KeptAtRooting(NODE* tree, int slot) const;
  // Stepwise addition: whether the tree below root, complete or not, may
  // grow on (KeptBy); the complete tree must also leave out every forbidden
  // clade where it is judged: as branches without rootings_judged, rooted
  // on the root taxon when one roots every tree (SetRootTaxon), else as
  // rooted here (the search then finds a rooting that keeps the constraint).
  bool KeptWhileAdding(NODE* root, bool complete, bool rootings_judged);
  // The taxon every judged tree is rooted on (a single outgroup taxon with
  // strata), or 0.
  void SetRootTaxon(int t) { root_taxon_ = t; }
  // True when some clade to keep holds taxon t (a single outgroup taxon
  // that roots every tree cannot stand in one).
  bool Holds(int t) const;

 private:
  int ntaxa_;
  // Clades to keep first, then clades_[kept_..] the forbidden ones.
  std::vector<CladeBits> clades_;
  std::vector<int> sizes_;
  std::size_t kept_ = 0;
  int root_taxon_ = 0;
  // By tree array slot, the taxa below the node and their number, for the
  // tree last tabled.
  std::vector<CladeBits> below_;
  std::vector<int> count_;
  CladeBits scratch_;
  // Per clade, after KeptAsSplits: the node of the branch that splits the
  // clade off (0: a forbidden clade no branch splits off), and whether the
  // clade is below that node (else above it).
  std::vector<int> split_node_;
  std::vector<char> split_below_;

  void Table(NODE* node);
  void Add(int ntaxa, const std::vector<int>& taxa, std::size_t from);
  std::vector<std::vector<int>> Listed(std::size_t from, std::size_t to) const;
  // Whether clade k stands as a clade of the tree rooted above slot.
  bool CladeAtRooting(NODE* tree, int slot, std::size_t k) const;
  // The node below which stand exactly the taxa of set (of size taxa), or
  // null: climbing from its first taxon, the first node with as many taxa.
  NODE* NodeHolding(const CladeBits& set, int size, NODE* tree_of_first) const;
};
