#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "parallel/ReplicateOutcome.h"
#include "search/ISLAND.h"
#include "tree/OwnedTree.h"
#include "util/OwnedMatrix.h"

class NODE;

// Merges the islands of independent replicates, taken in replicate order.
// A tree is known by its total debt and its cube (its set of clades): two
// trees of equal debt and equal cube are one tree. The island of a
// replicate that holds a tree of an earlier island is that island again
// (its hit is added to it, as a replicate that reaches a stored optimal tree
// credits its island in a sequential search); any other island is a new
// record, after the earlier ones. At the end the best debt is the lowest
// island debt; the islands at it store their trees, island after island, up
// to the tree limit (at most max_trees-1 trees), and give their ranges as a
// sequential search does; the others show no range.
class ReplicateMerge {
 public:
  ReplicateMerge(int ntaxa, int max_trees);

  // False (nothing merged) when a tree of the outcome is not a tree of
  // ntaxa taxa. An outcome whose replicate closed no island adds nothing.
  bool Add(ReplicateOutcome& outcome);
  // The merged records with their ranges, the best debt, and the stored
  // trees in result[1..count] (a list of at least max_trees-1 trees).
  void Finish(NODE** result, int& count);
  const std::vector<ISLAND>& Islands() const { return records_; }
  float BestDebt() const { return best_debt_; }
  // The key of a tree: its debt and its clades, equal for trees of equal
  // debt and equal cube.
  std::string TreeKey(float debt, const std::vector<int>& table);

 private:
  int ntaxa_;
  int max_trees_;
  std::vector<ISLAND> records_;
  std::vector<std::vector<std::vector<int>>> trees_;  // the stored trees of each record
  std::unordered_map<std::string, int> owner_;        // tree key -> record index
  float best_debt_ = 0.0f;
  OwnedTree scratch_;
  OwnedMatrix<bool> cube_;
};
