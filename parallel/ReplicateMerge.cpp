/*
 * Folds replicate outcomes into one list of islands. Add turns each tree into a key and looks it
 * up in owner_, which leads to the record that first held it; a match counts a hit, otherwise the
 * record and its trees are appended at the same index of records_ and trees_. Finish, run after
 * the last Add, finds the lowest debt and copies the trees of the islands at it into the caller's
 * list.
 */
#include "parallel/ReplicateMerge.h"

#include <algorithm>
#include <cstring>

#include "tree/Cube.h"
#include "tree/NODE.h"

ReplicateMerge::ReplicateMerge(int ntaxa, int max_trees)
    : ntaxa_(ntaxa), max_trees_(max_trees), scratch_(ntaxa), cube_(2 * ntaxa, ntaxa + 1) {}

std::string ReplicateMerge::TreeKey(float debt, const std::vector<int>& table) {
  LoadTreeTable(table, scratch_, ntaxa_);
  AddTreeToCube(scratch_, cube_, &ntaxa_);
  // A binary tree's internal rows are its n-1 clades; the sorted rows are
  // its set of clades, whatever slots the clades sit in (the comparison of
  // cubes ignores the slots too).
  std::vector<std::string> rows;
  rows.reserve(ntaxa_ - 1);
  for (int i = ntaxa_ + 1; i <= 2 * ntaxa_ - 1; ++i) {
    std::string row((ntaxa_ + 7) / 8, '\0');
    // Taxon t sets bit (t-1)%8 of byte (t-1)/8: with 10 taxa a row has 2 bytes, and taxon 10 is
    // bit 1 of the second.
    for (int t = 1; t <= ntaxa_; ++t)
      if (cube_[i][t])
        row[(t - 1) / 8] = static_cast<char>(row[(t - 1) / 8] | (1 << ((t - 1) % 8)));
    rows.push_back(std::move(row));
  }
  std::sort(rows.begin(), rows.end());
  std::string key(sizeof debt, '\0');
  std::memcpy(&key[0], &debt, sizeof debt);
  for (const std::string& row : rows) key += row;
  return key;
}

bool ReplicateMerge::Add(ReplicateOutcome& o) {
  if (!o.ran) return true;
  std::vector<std::string> keys;
  for (const std::vector<int>& t : o.trees) {
    // Every table is checked before records_ or owner_ changes, so a bad one leaves the merge as
    // it was.
    if (!LoadTreeTable(t, scratch_, ntaxa_)) return false;
    keys.push_back(TreeKey(o.debt, t));
  }
  int earliest = -1;
  for (const std::string& key : keys) {
    auto it = owner_.find(key);
    // The trees may match several records; the lowest index gets the hit.
    if (it != owner_.end() && (earliest < 0 || it->second < earliest)) earliest = it->second;
  }
  if (earliest >= 0) {
    records_[earliest].hits++;
    return true;
  }
  const int index = static_cast<int>(records_.size());
  ISLAND rec;
  rec.debt = o.debt;
  rec.ntrees = o.ntrees;
  rec.ntops = o.ntops;
  rec.hits = 1;
  records_.push_back(rec);
  for (const std::string& key : keys) owner_.emplace(key, index);
  trees_.push_back(std::move(o.trees));
  o.trees.clear();
  return true;
}

void ReplicateMerge::Finish(NODE** result, int& count) {
  count = 0;
  if (records_.empty()) return;
  best_debt_ = records_[0].debt;
  for (const ISLAND& rec : records_) best_debt_ = std::min(best_debt_, rec.debt);
  for (size_t i = 0; i < records_.size(); ++i) {
    ISLAND& rec = records_[i];
    // Exact comparison is right here, as best_debt_ is a copy of one of these debts.
    if (rec.debt != best_debt_) {
      rec.first = -1;
      rec.last = -1;
      continue;
    }
    rec.first = count + 1;
    rec.last = count + rec.ntrees;
    for (const std::vector<int>& table : trees_[i]) {
      if (count >= max_trees_ - 1) break;
      ++count;
      LoadTreeTable(table, result[count], ntaxa_);
    }
  }
}
