#pragma once

#include <map>
#include <vector>

#include "analysis/CladeSupport.h"
#include "tree/GeneralTree.h"

class NODE;

// The clade frequencies of a resampling analysis. Each pseudo-replicate
// counts once: its k optimal trees weigh 1/k each, as PAUP* weights the
// trees of a bootstrap replicate, so that a pseudo-replicate with many
// equally good trees weighs no more than one with a single tree. A clade's
// frequency is the sum of the weights of the trees that hold it over the
// number of pseudo-replicates; a taxon's ancestor frequency the same sum
// over the trees in which it is fixed.
class SupportTally {
 public:
  explicit SupportTally(int ntaxa);
  // The optimal trees trees[1..ntrees] of the next pseudo-replicate; a
  // pseudo-replicate without trees (ntrees < 1) is not counted.
  void AddReplicate(NODE** trees, int ntrees);
  int Replicates() const { return replicates_; }
  // The percentages, every clade found, ordered by falling frequency and
  // then by their taxon lists.
  CladeSupport Support(CladeSupport::Kind kind) const;

 private:
  int ntaxa_;
  int replicates_ = 0;
  std::map<std::vector<int>, double> weight_;
  std::vector<double> ancestor_weight_;
};

// A percentage of support rounded to the whole number shown on a tree
// (halves up).
int RoundedPercent(double percent);

// The majority-rule consensus of the pseudo-replicates: their clades of
// more than 50 percent, each node's support its rounded percentage.
GeneralTree SupportMajorityTree(const CladeSupport& support, int ntaxa);

// A copy of tree (a consensus of the run's trees) whose clades carry their
// rounded percentage in support as their support (0 for a clade no
// pseudo-replicate tree holds).
GeneralTree LabelledWithSupport(const GeneralTree& tree, const CladeSupport& support);
