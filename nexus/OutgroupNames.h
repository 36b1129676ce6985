#pragma once

#include <string>
#include <unordered_map>
#include <vector>

class DATA;

// The taxon an outgroup name stands for, as the MORVAKINE block's OUTGROUP
// command and the command line's outgroup option give it: the taxon whose
// label is exactly the name (case counts; a quoted label is compared with
// its quotes, as the matrix rows gave it, e.g. 'Fallotaspis typica'), or,
// when no label is the name, a whole number 1..ntaxa names that taxon.
// 0 when the name stands for no taxon (or no labels have been read).
int FindOutgroupTaxon(const std::string& name, const DATA* data);

// FindOutgroupTaxon for a list of names (FindOutgroupTaxon is the lookup of
// one name): each name is found in one step
// instead of a pass over every row (an OUTGROUP list of thousands of names
// over tens of thousands of taxa took seconds). The table of labels is made
// at the first name looked up and kept, so one lookup serves the names of
// one reading, during which the labels do not change; the first row wins a
// repeated label, as in the pass over the rows.
class OutgroupLookup {
 public:
  explicit OutgroupLookup(const DATA* data) : data_(data) {}
  int Find(const std::string& name);

  // The labels nearest to a name that matches none (a label that holds the
  // name first, then fewest letters to change, add or drop; case and
  // underscores against blanks left aside),
  // at most count of them, nearest first and rows in matrix order among
  // equals; for the message that says the name was not found (none for an
  // empty name). Only the
  // first kMostSuggested names of one lookup get them (empty afterwards):
  // a list of thousands of wrong names over a large matrix would otherwise
  // take minutes to report.
  std::vector<std::string> Closest(const std::string& name, int count = 3);
  static const int kMostSuggested = 100;

 private:
  const DATA* data_;
  bool made_ = false;
  int suggested_ = 0;
  std::unordered_map<std::string, int> taxon_of_;
};
