#pragma once

#include <string>
#include <utility>
#include <vector>

#include "output/StratLayout.h"
#include "output/TimeScale.h"

// Scales a layout to a picture and writes it as a self-contained SVG 1.1
// document (no scripts, no external fonts or images). Time runs from left
// (oldest) to right along an axis of numbered intervals; observed ranges are
// bars, ghost lineages dashed and lighter; an ancestor has its own colour
// for its bar, its name and the connectors to its descendants, a diamond
// before its name and a dot where each descendant leaves it; all names
// share one type style, italics (genus and species names are italic by
// convention, so the style cannot mark anything). A legend below the axis
// says what the marks mean.
// Elements a reader may want to find carry ids ("range-<taxon>",
// "label-<taxon>", "legend"; in a second panel "p2-range-<taxon>" and so on) and classes ("ghost",
// "split", "connector", "ancestry", "support", "clade-support").
struct SvgPicture {
  std::string title;               // first title line, e.g. the file name
  std::string subtitle;            // second title line, e.g. the debts
  std::vector<std::string> notes;  // further caption lines
  // Lines of the picture's <desc> after its <title>, not drawn: how the run
  // that made it was made (RunProvenance); none for no <desc>.
  std::vector<std::string> description;
  std::vector<std::string> labels;  // by taxon number, as the matrix holds them
  // By taxon: the percentage of trees in which it stands as an ancestor
  // (a consensus), -1 or absent for none; shown after the name.
  std::vector<int> ancestor_percent;
  // By taxon: the percentage of pseudo-replicate trees in which it stands
  // as an ancestor, -1 or absent for none; shown after the name with
  // replicate_trees ("bootstrap trees"), which says whose trees they are.
  std::vector<int> replicate_ancestor_percent;
  std::string replicate_trees;
  // What the clade support labels of the panels are, for the legend
  // (empty: the picture has none), and the value its sample shows.
  std::string clade_support_legend;
  std::string clade_support_sample = "87";
  // Names and ages of the intervals for the axis (null: numbers only).
  const TimeScale* timescale = nullptr;
  // The width in pixels the picture is shown at (0: its own width): the
  // whole drawing, text with it, is scaled to that width, but never so far
  // down that its smallest text falls below kSmallestText pixels (the page
  // is then wider than asked).
  double page_width = 0;
};

// The smallest size in pixels any text of a picture is shown at when it is
// scaled to a page width.
constexpr double kSmallestText = 8;

// Pixel geometry of a picture, shared by the writer and the tests.
struct SvgGeometry {
  double left = 0, top = 0;  // position of x_min and of row 0
  double interval = 0;       // pixels per unit of x (an interval without nodes)
  double row = 0;            // pixels per row
  double font = 0;           // size of the names
  double width = 0, height = 0;
  // The size the picture is shown at (its width and height attributes; the
  // drawing keeps its own units in the viewBox): width and height unless
  // a page width was asked for.
  double page_width = 0, page_height = 0;
  double X(const StratLayout& layout, double x) const {
    return left + (x - layout.x_min) * interval;
  }
  double Y(double y) const { return top + y * row; }
};

// The box a label's text takes in the picture (pixels): x0 < x1, y0 < y1.
struct SvgBox {
  double x0, y0, x1, y1;
};

// A clade's support value (bootstrap, jackknife, decay) as drawn: its text
// ends just left of (x, y) in layout units (a split, or where an ancestor's
// lineage meets its bar), above the line that comes in there, or below it
// when below is set.
struct SvgSupportLabel {
  int node = 0;  // the node of the tree
  double x = 0, y = 0;
  bool below = false;
  std::string text;
};

// One tree of a picture: its layout and, when a picture holds more than one
// (a strict and a majority-rule consensus), its heading; support prints the
// percentage of trees beside each split; clade_support holds the support
// labels of its clades.
struct SvgPanel {
  SvgPanel(const StratLayout* layout, std::string heading = "", bool support = false)
      : layout(layout), heading(std::move(heading)), support(support) {}
  const StratLayout* layout;
  std::string heading;
  bool support = false;
  std::vector<SvgSupportLabel> clade_support;
};

// The geometry of each panel, stacked from the top on one time scale; each
// holds the width and height of the whole picture.
std::vector<SvgGeometry> MeasurePanels(const std::vector<SvgPanel>& panels,
                                       const SvgPicture& picture);
// The geometry of a picture of one tree.
SvgGeometry MeasurePicture(const StratLayout& layout, const SvgPicture& picture);
// The text of a label as drawn (name, and any ancestor share).
std::string LabelText(const SvgPicture& picture, const StratLayout::Label& label);
SvgBox LabelBox(const StratLayout& layout, const SvgPicture& picture, const SvgGeometry& g,
                const StratLayout::Label& label);
// The box a clade support label's text takes in the picture (pixels).
SvgBox SupportLabelBox(const StratLayout& layout, const SvgGeometry& g,
                       const SvgSupportLabel& label);
std::string PictureSvg(const StratLayout& layout, const SvgPicture& picture);
std::string PanelsSvg(const std::vector<SvgPanel>& panels, const SvgPicture& picture);
// Writes PictureSvg to path (replaced); false (after a "***" message naming
// the file) when it cannot be written.
bool WritePictureSvg(const StratLayout& layout, const SvgPicture& picture, const char* path);
bool WritePanelsSvg(const std::vector<SvgPanel>& panels, const SvgPicture& picture,
                    const char* path);
