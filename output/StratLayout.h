#pragma once

#include <vector>

#include "tree/GeneralTree.h"

// The drawing of a tree against time, in plain numbers: x along time (a
// smaller x is older), y in rows (one row per taxon, from 0 at the top). The
// picture writer only scales these numbers; what is drawn where is decided
// here.
//
// Time: interval i covers x from interval_x[i - first_interval] to the next
// boundary. An interval is one unit wide, plus a node zone at its start when
// nodes are dated in it: nodes of the same date one after the other on a
// lineage (a split whose child splits in the same interval, an ancestor whose
// descendant begins where it is first found) stand at distinct x in that
// zone, one slot apart in the order of descent, so that a binary tree stays
// binary to the eye. Observed ranges begin where the zone of their first
// interval ends and reach the end of their last interval.
//
// A split stands at its date, a vertical line joining its children; each
// child's branch runs from it to the child's start (a tip's range, an
// internal node), and that stretch, where the lineage exists without being
// found, is a ghost lineage. A taxon standing as an ancestor has a row of
// its own: its bar lies on the lineage, and each descendant leaves it by a
// connector (an ancestry, never a split: it has a mark on the ancestor's
// row) where the descendant begins (inside the bar when it begins within
// the ancestor's range, at the end of the bar when later, the gap being a
// ghost). When a dated descendant begins before the ancestor is first
// found, the ancestor's lineage reaches back to that point as a ghost (with
// only undated descendants nothing is charged for it). Each line carries the
// intervals of debt it stands for; summed, they are the tree's strat debt.
//
// Without dates (no stratigraphic character) the tree is an ordinary
// rooted cladogram: a node at its depth, every tip at the greatest depth.
//
// Children are drawn in one order in every picture: the one that begins
// earliest on top, then the smaller clade, then the smaller taxon number.
struct StratLayout {
  struct Bar {
    int taxon;
    double x0, x1, y;
    bool ancestor;
  };
  enum class Kind { kBranch, kSplit, kConnector };
  struct Line {
    double x0, y0, x1, y1;
    bool ghost;       // drawn dashed: a lineage not found
    double debt = 0;  // intervals of strat debt this stretch stands for
    Kind kind = Kind::kBranch;
  };
  struct Label {
    int taxon;
    double x, y;  // left end of the text, centre of the row
    bool ancestor;
  };
  // A node as a reader finds it: a split (at its vertical line) or an
  // ancestry (where a connector leaves the ancestor's row).
  struct Mark {
    double x, y;
    bool ancestry;
    int node;          // the node of the tree (the split, or the descendant)
    int support = -1;  // a split's percentage of trees (a consensus), -1 none
  };
  bool timed = false;
  int rows = 0;
  double x_min = 0, x_max = 1;     // the span of the time axis (or of the depths)
  int first_interval = 0;          // the interval that begins at x_min
  std::vector<double> interval_x;  // interval boundaries (timed): one more than intervals
  std::vector<Bar> bars;
  std::vector<Line> lines;
  std::vector<Label> labels;
  std::vector<Mark> marks;

  // The x where interval i begins (i may be one past the last); clamped to the axis.
  double IntervalStart(int i) const;
};

// Width of one slot of a node zone, in units of an interval.
constexpr double kNodeSlot = 0.25;

// Lays the tree out. fa and la give each taxon's first and last interval
// (indexed by taxon number, -1 for an undated taxon); timed says whether
// to draw against time (the internal nodes then carry their dates).
StratLayout LayOutTree(const GeneralTree& tree, const std::vector<int>& fa,
                       const std::vector<int>& la, bool timed);

// Sum of the debts of the ghost lines, in intervals.
double GhostLength(const StratLayout& layout);

// Gives every internal node without a date the first interval of the
// earliest taxon below it (a consensus tree has no scored dates).
void DateFromTaxa(GeneralTree& tree, const std::vector<int>& fa);
