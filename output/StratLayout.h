#pragma once

#include <vector>

#include "tree/GeneralTree.h"

// The drawing of a tree against time, in plain numbers: x in intervals
// (interval i covers x from i to i+1, so a smaller x is older), y in rows
// (one row per taxon, from 0 at the top). The picture writer only scales
// these numbers; what is drawn where is decided here.
//
// A taxon's observed range is a bar from its first interval to the end of
// its last. An internal node stands at its date, with a vertical line
// joining its children; each child's branch runs from the node's date to
// the child's start (a tip's first interval, an internal node's date), and
// that stretch, where the lineage exists without being found, is a ghost
// lineage. A taxon standing as an ancestor has a row of its own at its
// node: its bar lies on the lineage, its descendants bud off from it where
// they begin (or at the end of its range when they begin later, the gap
// being a ghost), and when a dated descendant begins before the ancestor
// is first found, the ancestor's lineage reaches back to that point as a
// ghost (with only undated descendants nothing is charged for it). Summed,
// the ghost stretches are the tree's strat debt in intervals.
//
// Without dates (no stratigraphic character) the tree is an ordinary
// rooted cladogram: a node at its depth, every tip at the greatest depth.
struct StratLayout {
  struct Bar {
    int taxon;
    double x0, x1, y;
    bool ancestor;
  };
  struct Line {
    double x0, y0, x1, y1;
    bool ghost;
  };
  struct Label {
    int taxon;
    double x, y;  // left end of the text, centre of the row
    bool ancestor;
  };
  bool timed = false;
  int rows = 0;
  double x_min = 0, x_max = 1;  // the span of the time axis (or of the depths)
  std::vector<Bar> bars;
  std::vector<Line> lines;
  std::vector<Label> labels;
};

// Lays the tree out. fa and la give each taxon's first and last interval
// (indexed by taxon number, -1 for an undated taxon); timed says whether
// to draw against time (the internal nodes then carry their dates).
StratLayout LayOutTree(const GeneralTree& tree, const std::vector<int>& fa,
                       const std::vector<int>& la, bool timed);

// Sum of the lengths of the ghost lines, in intervals.
double GhostLength(const StratLayout& layout);

// Gives every internal node without a date the first interval of the
// earliest taxon below it (a consensus tree has no scored dates).
void DateFromTaxa(GeneralTree& tree, const std::vector<int>& fa);
