/*
 * Draws one or more laid-out trees, one above the other, as a single SVG document with a header,
 * time axes and a shared legend. Measuring comes first: MeasurePanels walks down the page panel by
 * panel, finds the width that names, captions and legend need, and gives back a geometry for each
 * panel. PanelsSvg then writes the text with those geometries, WritePanel drawing a tree and the
 * legend following the last one. Both passes call the same helpers for heights, boxes, captions
 * and legend rows, so a change to what is drawn must go into the helper or the room kept for it no
 * longer fits. SVG paints in document order, so the order of writing decides what covers what.
 */
#include "output/SvgWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "output/SvgText.h"
#include "output/WriteTextFile.h"

namespace {

const double kFontSize = 13;   // names; never smaller, whatever the tree
const double kSmallSize = 12;  // axis, caption and legend
const double kTitleSize = 16;
const double kRowHeight = 20;
const double kBarHeight = 8;
const double kLabelGap = 5;
const double kDiamond = 4;  // half width of the ancestor's diamond
const double kMargin = 20;
const double kLineStep = 18;    // between caption lines
const double kLegendStep = 24;  // between legend rows
const double kMinInterval = 40, kMaxInterval = 64, kTimeWidth = 960;

const char kLineColour[] = "#222222";
const char kGhostColour[] = "#8c8c8c";
const char kBarColour[] = "#1f4e9a";
const char kAncestorColour[] = "#c0392b";
const char kAncestorTint[] = "#f6d5d0";
const char kBandColour[] = "#eef1f5";
const char kSupportColour[] = "#1b6e3c";
const char kCladeSupportColour[] = "#5b2a86";  // resampling or decay, apart from the tree share
const double kSupportSize = 10;
const double kScaleSize = 11;  // names and ages of the time scale

// Rounds a coordinate to one decimal, enough for pixels, and keeps the document short. The decimal
// point comes from the C locale, and SVG reads only a point there, so the numeric locale must keep
// one.
std::string Num(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", v);
  return buffer;
}

// Gives a reference into the picture, or to one shared empty string when the taxon is negative or
// past the labels, so the picture must outlive the result.
const std::string& RawLabel(const SvgPicture& picture, int taxon) {
  static const std::string none;
  return taxon >= 0 && static_cast<std::size_t>(taxon) < picture.labels.size()
             ? picture.labels[static_cast<std::size_t>(taxon)]
             : none;
}

// Gives -1 when the picture has no figure for the taxon. The callers test for more than 0, so a
// share of 0 and a missing one are treated alike.
int AncestorPercent(const SvgPicture& picture, int taxon) {
  return taxon >= 0 && static_cast<std::size_t>(taxon) < picture.ancestor_percent.size()
             ? picture.ancestor_percent[static_cast<std::size_t>(taxon)]
             : -1;
}

// Same convention as AncestorPercent, on the pseudo-replicate shares: -1 where there is none.
int ReplicateAncestorPercent(const SvgPicture& picture, int taxon) {
  return taxon >= 0 && static_cast<std::size_t>(taxon) < picture.replicate_ancestor_percent.size()
             ? picture.replicate_ancestor_percent[static_cast<std::size_t>(taxon)]
             : -1;
}

// What follows a name: how often the taxon stands as an ancestor, in the
// trees and in the pseudo-replicate trees; empty when in none.
std::string AncestorShare(const SvgPicture& picture, int taxon) {
  // With 40 and 25 the result reads " (ancestor in 40% of trees, 25% of ...)", ending in the
  // picture's own words for the replicate trees. With one share above 0 that one stands alone,
  // without the comma.
  const int percent = AncestorPercent(picture, taxon);
  const int replicates = ReplicateAncestorPercent(picture, taxon);
  std::string text;
  if (percent > 0) text = std::to_string(percent) + "% of trees";
  if (replicates > 0) {
    text +=
        (text.empty() ? "" : ", ") + std::to_string(replicates) + "% of " + picture.replicate_trees;
  }
  // The leading blank belongs to the result, so callers append it straight to the name and an
  // empty share leaves no trailing space.
  return text.empty() ? text : " (ancestor in " + text + ")";
}

// Drawn as an ancestor: one in this tree, or one in some of the trees.
bool MarkedAncestor(const SvgPicture& picture, const StratLayout::Label& label) {
  // A share in the pseudo-replicate trees alone does not mark a taxon: it adds words after the
  // name but no colour or diamond.
  return label.ancestor || AncestorPercent(picture, label.taxon) > 0;
}

// Uses the same test as the drawing of the names, so the legend explains the ancestor signs
// exactly when some panel shows a marked label.
bool AnyAncestor(const std::vector<SvgPanel>& panels, const SvgPicture& picture) {
  for (const SvgPanel& panel : panels)
    for (const auto& label : panel.layout->labels)
      if (MarkedAncestor(picture, label)) return true;
  return false;
}

// The panels share one legend, so a single timed panel is enough to call for the range and ghost
// entries.
bool AnyTimed(const std::vector<SvgPanel>& panels) {
  for (const SvgPanel& panel : panels)
    if (panel.layout->timed) return true;
  return false;
}

bool AnySupport(const std::vector<SvgPanel>& panels) {
  for (const SvgPanel& panel : panels)
    if (panel.support) return true;
  return false;
}

// Starts from the subtitle's baseline at 44, adds a line for each note and 10 of space: two notes
// give 44 + 36 + 10 = 90. PanelsSvg sets the notes on the same 44 and step, so the two must change
// together.
double HeaderBottom(const SvgPicture& picture) {
  return 44 + kLineStep * static_cast<double>(picture.notes.size()) + 10;
}

// One entry of the legend: a sample drawn at (x, y) (y the centre line),
// then its text.
struct LegendItem {
  // WriteLegendSample has a case for each of these; a new kind needs one there too, or its text
  // would stand beside a blank sample.
  enum Sample { kRange, kGhost, kSplit, kAncestor, kAncestorShare, kSupport, kCladeSupport } sample;
  std::string text;
};
const double kSampleWidth = 34;
const double kItemGap = 22;

// Called once to measure and once to write. It depends only on its arguments, so both passes get
// the same items in the same order.
std::vector<LegendItem> LegendItems(const std::vector<SvgPanel>& panels,
                                    const SvgPicture& picture) {
  std::vector<LegendItem> items;
  if (AnyTimed(panels)) {
    items.push_back({LegendItem::kRange, "observed range"});
    items.push_back({LegendItem::kGhost, "ghost lineage (not found; the strat debt)"});
  }
  items.push_back({LegendItem::kSplit, "split"});
  if (AnySupport(panels))
    items.push_back({LegendItem::kSupport, "percentage of trees with the clade"});
  if (!picture.clade_support_legend.empty())
    items.push_back({LegendItem::kCladeSupport, picture.clade_support_legend});
  if (AnyAncestor(panels, picture)) {
    // An empty list of shares means that ancestors are marked from the tree drawn, so the sample
    // shows how a descendant leaves a bar. With shares, the mark can stand for a taxon that is no
    // ancestor in this tree, so the diamond is explained instead.
    if (picture.ancestor_percent.empty()) {
      items.push_back({LegendItem::kAncestor, "ancestor: its descendant leaves it at the dot"});
    } else {
      items.push_back({LegendItem::kAncestorShare, "taxon standing as an ancestor in some trees"});
    }
  }
  return items;
}

// The sample, a gap of 6 and the text. PanelsSvg places the text at the same offset and moves on
// by this width.
double ItemWidth(const LegendItem& item) {
  return kSampleWidth + 6 + TextWidth(item.text, kSmallSize);
}

// Rows of the legend within the width (at least one item a row).
std::vector<std::vector<LegendItem>> LegendRows(const std::vector<LegendItem>& items,
                                                double width) {
  std::vector<std::vector<LegendItem>> rows;
  double used = 0;
  for (const LegendItem& item : items) {
    const double w = ItemWidth(item);
    // Fills rows greedily and keeps the order. For a width of 480, items of 200, 200 and 100 give
    // 200, then 422; the third would make 544 and opens a new row. An item wider than the row
    // still gets a row of its own, and no items give no rows.
    if (rows.empty() || (used > 0 && used + kItemGap + w > width)) {
      rows.emplace_back();
      used = 0;
    }
    used += (used > 0 ? kItemGap : 0) + w;
    rows.back().push_back(item);
  }
  return rows;
}

// The width of the legend set in a single row, with gaps between items but none at the ends.
double LegendWidth(const std::vector<LegendItem>& items) {
  double w = 0;
  for (const LegendItem& item : items) w += (w > 0 ? kItemGap : 0) + ItemWidth(item);
  return w;
}

// A half row below the centre line of the last row. The lower bound of 0 gives a layout without
// rows the height of one, so the plot never ends above its first row.
double PlotBottom(const StratLayout& layout, const SvgGeometry& g) {
  return g.Y(std::max(0, layout.rows - 1)) + kRowHeight / 2;
}

// An ordinary interval is 1 wide in layout units, and the small tolerance keeps rounding in the
// boundaries from counting as widening. Fewer than two boundaries give false.
bool Widened(const StratLayout& layout) {
  for (std::size_t k = 1; k < layout.interval_x.size(); ++k)
    if (layout.interval_x[k] - layout.interval_x[k - 1] > 1 + 1e-9) return true;
  return false;
}

// NameBand and WriteTimeScale use the time scale pointer without a check of their own, so they may
// be called only where this holds.
bool HasScale(const StratLayout& layout, const SvgPicture& picture) {
  return layout.timed && !layout.interval_x.empty() && picture.timescale != nullptr;
}

// The caption under the axis, a line each.
std::vector<std::string> AxisCaption(const StratLayout& layout, const SvgPicture& picture) {
  // The number of lines sets the panel's height and their lengths set the picture's least width,
  // so a line added here gets its room without further change.
  std::vector<std::string> lines{
      HasScale(layout, picture)
          ? "Stratigraphic interval (number, name; ages in Ma at the boundaries), oldest on the "
            "left."
          : "Stratigraphic interval (as numbered in the matrix), oldest on the left."};
  if (Widened(layout))
    lines.push_back(
        "Nodes of one interval stand in the order of descent, not of age; such an interval is "
        "drawn wider to hold them.");
  return lines;
}

// Whether the name of an interval fits across it; otherwise it is set upright.
bool NameFits(const std::string& name, double width) {
  // The 4 leaves 2 pixels free on each side of a centred name.
  return TextWidth(name, kScaleSize) <= width - 4;
}

// Height of the band of interval names below the axis.
double NameBand(const StratLayout& layout, const SvgPicture& picture, const SvgGeometry& g) {
  // 18 holds a name set across. One that does not fit is turned upright, and the band grows to the
  // longest of these: a name 50 wide makes it 58, 4 free at each end.
  double band = 18;
  const int first = layout.first_interval;
  // There is one boundary more than there are intervals: with a first interval of 3 and five
  // boundaries the last is 3 + 5 - 2 = 6.
  const int last = first + static_cast<int>(layout.interval_x.size()) - 2;
  for (int i = first; i <= last; ++i) {
    const TimeScale::Unit* u = picture.timescale->Find(i);
    if (u == nullptr || u->name.empty()) continue;
    const double w = (layout.IntervalStart(i + 1) - layout.IntervalStart(i)) * g.interval;
    if (!NameFits(u->name, w)) band = std::max(band, TextWidth(u->name, kScaleSize) + 8);
  }
  return band;
}

// Height the time scale adds below the interval numbers: a row of ages and
// the band of names.
double ScaleHeight(const StratLayout& layout, const SvgPicture& picture, const SvgGeometry& g) {
  // WritePanel moves the caption down by this same amount, so without a scale the caption stays
  // directly under the interval numbers.
  return HasScale(layout, picture) ? 20 + NameBand(layout, picture, g) : 0;
}

// Below the rows: the axis and its caption (timed), then the next panel or the legend.
double PanelBottom(const StratLayout& layout, const SvgPicture& picture, const SvgGeometry& g) {
  // An untimed panel has neither axis nor caption. For a timed one the sum ends 6 below the
  // baseline of the last caption line: WritePanel sets the first at plot bottom + 40, and one line
  // without a scale gives 28 + 18 = 46.
  if (!layout.timed) return PlotBottom(layout, g) + 4;
  const double lines = static_cast<double>(AxisCaption(layout, picture).size());
  return PlotBottom(layout, g) + 28 + kLineStep * lines + ScaleHeight(layout, picture, g);
}

// Prints at most two decimals and drops trailing zeros: 251.90 becomes "251.9" and 66.00 becomes
// "66".
std::string Age(double ma) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", ma);
  // The point stops the stripping of zeros, so 100.00 loses its decimals but keeps the zeros of
  // the whole number; the bare point goes afterwards.
  std::string text = buffer;
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

// The ages at the interval boundaries (a base, or the top of the interval
// before), then each interval's name in a box, as geological time scales
// are drawn.
void WriteTimeScale(std::ostringstream& s, const StratLayout& layout, const SvgPicture& picture,
                    const SvgGeometry& g, double y) {
  const TimeScale& scale = *picture.timescale;
  const int first = layout.first_interval;
  const int last = first + static_cast<int>(layout.interval_x.size()) - 2;
  // Right end of the last age printed; it starts far to the left so that the first age found has
  // room.
  double printed_to = -1e9;
  // Runs one step past the last interval to reach the right edge of the axis, where only the top
  // of the interval before can give an age.
  for (int i = first; i <= last + 1; ++i) {
    const TimeScale::Unit* u = i <= last ? scale.Find(i) : nullptr;
    const TimeScale::Unit* before = i > first ? scale.Find(i - 1) : nullptr;
    std::string age;
    // Where both neighbours are dated, the base of the interval that starts here is printed and
    // the top of the one before is not compared with it.
    if (u != nullptr && u->dated) {
      age = Age(u->base);
    } else if (before != nullptr && before->dated) {
      age = Age(before->top);
    }
    if (age.empty()) continue;
    const double x = g.X(layout, layout.IntervalStart(i));
    const double w = TextWidth(age, kScaleSize - 1);
    // An age that would come within 4 pixels of the one before is left out. The walk goes left to
    // right, so in a crowded stretch the age further left stays.
    if (x - w / 2 < printed_to + 4) continue;
    s << "<text class=\"age\" x=\"" << Num(x) << "\" y=\"" << Num(y + 10) << "\" font-size=\""
      << kScaleSize - 1 << "\" text-anchor=\"middle\">" << age << "</text>\n";
    printed_to = x + w / 2;
  }
  const double top = y + 16;
  const double band = NameBand(layout, picture, g);
  for (int i = first; i <= last; ++i) {
    const double x0 = g.X(layout, layout.IntervalStart(i));
    const double x1 = g.X(layout, layout.IntervalStart(i + 1));
    // The box is drawn before the name is looked up, so an interval without a name still has its
    // place and the strip has no holes.
    s << "<rect x=\"" << Num(x0) << "\" y=\"" << Num(top) << "\" width=\"" << Num(x1 - x0)
      << "\" height=\"" << Num(band) << "\" fill=\""
      << ((i - first) % 2 == 0 ? kBandColour : "#ffffff")
      << "\" stroke=\"#b8bfc9\" stroke-width=\"0.5\"/>\n";
    const TimeScale::Unit* u = scale.Find(i);
    if (u == nullptr || u->name.empty()) continue;
    const double cx = (x0 + x1) / 2;
    if (NameFits(u->name, x1 - x0)) {
      s << "<text class=\"unit\" x=\"" << Num(cx) << "\" y=\"" << Num(top + 13) << "\" font-size=\""
        << kScaleSize << "\" text-anchor=\"middle\">" << XmlText(u->name) << "</text>\n";
    } else {
      // Turned by -90 degrees about its own anchor, the text reads upwards, and as its end is
      // anchored it hangs down from 4 below the top of the band. The 4 added to the centre makes
      // up for the letters standing left of their baseline once turned.
      s << "<text class=\"unit\" x=\"" << Num(cx + 4) << "\" y=\"" << Num(top + 4)
        << "\" font-size=\"" << kScaleSize << "\" text-anchor=\"end\" transform=\"rotate(-90 "
        << Num(cx + 4) << " " << Num(top + 4) << ")\">" << XmlText(u->name) << "</text>\n";
    }
  }
}

const double kHeadingHeight = 22;
const double kPanelGap = 18;

// An ancestor's range: an open bar in its colour, so that it stands apart
// from the solid bars in a grey print too.
std::string AncestorBar() {
  // Gives attributes, not an element, so that the legend sample and the bars of the trees share
  // one look.
  return std::string("fill=\"") + kAncestorTint + "\" stroke=\"" + kAncestorColour +
         "\" stroke-width=\"2\"";
}

// Corners in the order left, top, right, bottom around the centre. The colour is written without
// escaping, so it must be a plain colour value.
void Diamond(std::ostringstream& s, double cx, double cy, const char* colour) {
  s << "<polygon points=\"" << Num(cx - kDiamond) << "," << Num(cy) << " " << Num(cx) << ","
    << Num(cy - kDiamond) << " " << Num(cx + kDiamond) << "," << Num(cy) << " " << Num(cx) << ","
    << Num(cy + kDiamond) << "\" fill=\"" << colour << "\"/>\n";
}

// The white rim keeps the dot apart from the bar and the line it sits on.
void AncestryDot(std::ostringstream& s, double cx, double cy) {
  s << "<circle class=\"ancestry\" cx=\"" << Num(cx) << "\" cy=\"" << Num(cy)
    << "\" r=\"3.5\" fill=\"" << kAncestorColour << "\" stroke=\"#ffffff\" stroke-width=\"1\"/>\n";
}

// Samples are centred on y and kept within kSampleWidth, since the item's text starts just after
// that. They repeat the strokes and colours of WritePanel, so a style changed there must be
// changed here too.
void WriteLegendSample(std::ostringstream& s, LegendItem::Sample sample, double x, double y,
                       const SvgPicture& picture) {
  switch (sample) {
    case LegendItem::kRange:
      s << "<rect x=\"" << Num(x) << "\" y=\"" << Num(y - kBarHeight / 2) << "\" width=\""
        << Num(kSampleWidth) << "\" height=\"" << Num(kBarHeight) << "\" fill=\"" << kBarColour
        << "\"/>\n";
      break;
    case LegendItem::kGhost:
      s << "<line x1=\"" << Num(x) << "\" y1=\"" << Num(y) << "\" x2=\"" << Num(x + kSampleWidth)
        << "\" y2=\"" << Num(y) << "\" stroke=\"" << kGhostColour
        << "\" stroke-width=\"1.5\" stroke-dasharray=\"4,3\"/>\n";
      break;
    case LegendItem::kSplit:
      s << "<path d=\"M" << Num(x + kSampleWidth) << "," << Num(y - 6) << " H" << Num(x + 10)
        << " V" << Num(y + 6) << " H" << Num(x + kSampleWidth) << "\" fill=\"none\" stroke=\""
        << kLineColour << "\" stroke-width=\"1.5\"/>\n";
      break;
    case LegendItem::kAncestor:
      s << "<rect x=\"" << Num(x) << "\" y=\"" << Num(y - 6 - kBarHeight / 2) << "\" width=\""
        << Num(kSampleWidth) << "\" height=\"" << Num(kBarHeight) << "\" " << AncestorBar()
        << "/>\n";
      s << "<line x1=\"" << Num(x + 14) << "\" y1=\"" << Num(y - 6) << "\" x2=\"" << Num(x + 14)
        << "\" y2=\"" << Num(y + 6) << "\" stroke=\"" << kAncestorColour
        << "\" stroke-width=\"2\"/>\n";
      s << "<line x1=\"" << Num(x + 14) << "\" y1=\"" << Num(y + 6) << "\" x2=\""
        << Num(x + kSampleWidth) << "\" y2=\"" << Num(y + 6) << "\" stroke=\"" << kLineColour
        << "\" stroke-width=\"1.5\"/>\n";
      AncestryDot(s, x + 14, y - 6);
      break;
    case LegendItem::kAncestorShare:
      Diamond(s, x + kSampleWidth - kDiamond, y, kAncestorColour);
      break;
    case LegendItem::kSupport:
      // The number is a mere specimen of how a percentage looks, not taken from the trees. The
      // baseline 4 below the centre line puts the digits about level with the other samples.
      s << "<text x=\"" << Num(x + kSampleWidth) << "\" y=\"" << Num(y + 4)
        << "\" text-anchor=\"end\" font-size=\"" << kSupportSize << "\" fill=\"" << kSupportColour
        << "\">67</text>\n";
      break;
    case LegendItem::kCladeSupport:
      s << "<text x=\"" << Num(x + kSampleWidth) << "\" y=\"" << Num(y + 4)
        << "\" text-anchor=\"end\" font-size=\"" << kSupportSize
        << "\" font-weight=\"bold\" fill=\"" << kCladeSupportColour << "\">"
        << XmlText(picture.clade_support_sample) << "</text>\n";
      break;
  }
}

}  // namespace

// The whole label as one string, for measuring. WritePanel writes the name and the share
// separately because only the name is italic, so both places must put together the same words.
std::string LabelText(const SvgPicture& picture, const StratLayout::Label& label) {
  return DisplayName(RawLabel(picture, label.taxon)) + AncestorShare(picture, label.taxon);
}

// The box in pixels, its right edge 2 left of the label's point. For a line at 100, a label above
// has its baseline at 97 and a box from 89 to 99; one below has 111 and 103 to 113. WritePanel
// finds the baseline again from the lower edge, so the 0.2 must match there.
SvgBox SupportLabelBox(const StratLayout& layout, const SvgGeometry& g,
                       const SvgSupportLabel& label) {
  const double x1 = g.X(layout, label.x) - 2;
  const double base = label.below ? g.Y(label.y) + kSupportSize + 1 : g.Y(label.y) - 3;
  // Bold type runs up to a tenth wider than the plain widths measure.
  return {x1 - 1.1 * TextWidth(label.text, kSupportSize), base - kSupportSize * 0.8, x1,
          base + kSupportSize * 0.2};
}

SvgBox LabelBox(const StratLayout& layout, const SvgPicture& picture, const SvgGeometry& g,
                const StratLayout::Label& label) {
  double x0 = g.X(layout, label.x) + kLabelGap;
  // Room for the diamond: 8 for its width and 3 of space, so a marked name starts 11 further
  // right. WritePanel puts the diamond's centre at x0 - 7, which makes it span x0 - 11 to x0 - 3.
  if (MarkedAncestor(picture, label)) x0 += 2 * kDiamond + 3;
  const double y = g.Y(label.y);
  return {x0, y - g.font * 0.8, x0 + TextWidth(LabelText(picture, label), g.font),
          y + g.font * 0.3};
}

// Gives one geometry for each panel, in order. Each top depends on the bottom of the panel above,
// and the common width and height are known only after the last, so those fields are filled at the
// end. No panels give an empty list.
std::vector<SvgGeometry> MeasurePanels(const std::vector<SvgPanel>& panels,
                                       const SvgPicture& picture) {
  // One scale of time for all panels, so that they compare: about
  // kTimeWidth pixels for the longest, an interval between the two bounds.
  double span = 1.0;
  // Starting from 1 keeps the division below from meeting a zero span, as for layouts without any
  // width.
  for (const SvgPanel& panel : panels)
    span = std::max(span, panel.layout->x_max - panel.layout->x_min);
  std::vector<SvgGeometry> out;
  double cursor = HeaderBottom(picture);
  // The factor allows for bold type, which the plain widths do not measure.
  double right = kMargin + TextWidth(picture.title, kTitleSize) * 1.05;
  right = std::max(right, kMargin + TextWidth(picture.subtitle, kSmallSize));
  for (const std::string& note : picture.notes)
    right = std::max(right, kMargin + TextWidth(note, kSmallSize));
  for (const SvgPanel& panel : panels) {
    const StratLayout& layout = *panel.layout;
    SvgGeometry g;
    // A longest span of 10 asks for 96 and is held to 64; 20 gives 48; 30 asks for 32 and is
    // raised to 40, so a long time axis grows past kTimeWidth instead of crowding its intervals.
    g.interval = std::min(kMaxInterval, std::max(kMinInterval, kTimeWidth / span));
    g.row = kRowHeight;
    g.font = kFontSize;
    g.left = kMargin;
    // The centre line of the first row, not the upper edge of the plot: a half row is added here
    // and taken off again in WritePanel.
    g.top = cursor + (panel.heading.empty() ? 0 : kHeadingHeight) + kRowHeight / 2 + 6;
    // The width follows what is drawn: the time axis and the labels past it.
    right = std::max(right, g.X(layout, layout.x_max));
    for (const auto& label : layout.labels)
      right = std::max(right, LabelBox(layout, picture, g, label).x1);
    right = std::max(right, g.left + TextWidth(panel.heading, kFontSize) * 1.1);
    if (layout.timed) {
      for (const std::string& line : AxisCaption(layout, picture))
        right = std::max(right, g.left + TextWidth(line, kSmallSize));
    }
    cursor = PanelBottom(layout, picture, g) + kPanelGap;
    out.push_back(g);
  }
  // The legend wraps rather than widen the picture past what it holds.
  const std::vector<LegendItem> items = LegendItems(panels, picture);
  // The legend may widen a narrow picture, but only up to 480: with 300 in use and a legend 700
  // long the picture grows to 480 and the legend wraps.
  const double legend_room = std::max(right - kMargin, 480.0);
  right = std::max(right, kMargin + std::min(LegendWidth(items), legend_room));
  const double width = std::ceil(right + kMargin);
  // PanelsSvg breaks the rows at this same width; another value there could give more rows than
  // the height has room for.
  const std::size_t legend_rows = LegendRows(items, width - 2 * kMargin).size();
  const double height = std::ceil(cursor + 4 + kLegendStep * static_cast<double>(legend_rows));
  // Scaled to the page as a whole, so that nothing moves against anything
  // else; the smallest text drawn is the support values' (or the time
  // scale's where there are none), and it stays readable.
  double page_width = width, page_height = height;
  if (picture.page_width > 0) {
    // The larger of two scales wins: the one that fits the page and the one that keeps the
    // smallest text at kSmallestText. A wide picture can therefore come out wider than the page
    // width asked for.
    const double scale =
        std::max(picture.page_width / width, kSmallestText / std::min(kSupportSize, kScaleSize));
    // Whole numbers, because these sizes go into the document directly and not through Num.
    page_width = std::round(width * scale);
    page_height = std::ceil(height * scale);
  }
  for (SvgGeometry& g : out) {
    g.width = width;
    g.height = height;
    g.page_width = page_width;
    g.page_height = page_height;
  }
  return out;
}

// Measures the picture as a single panel without heading or tree percentages, the same panel that
// PictureSvg draws.
SvgGeometry MeasurePicture(const StratLayout& layout, const SvgPicture& picture) {
  return MeasurePanels({SvgPanel{&layout, "", false}}, picture).front();
}

namespace {

// Panel k of a picture; ids stay unique: those of the second panel begin
// with "p2-", and so on.
void WritePanel(std::ostringstream& s, const SvgPanel& panel, const SvgPicture& picture,
                const SvgGeometry& g, std::size_t k) {
  const std::string id = k == 0 ? "" : "p" + std::to_string(k + 1) + "-";
  const StratLayout& layout = *panel.layout;
  const double plot_top = g.top - kRowHeight / 2;
  const double plot_bottom = PlotBottom(layout, g);
  if (!panel.heading.empty()) {
    s << "<text x=\"" << Num(g.left) << "\" y=\"" << Num(plot_top - 12) << "\" font-size=\""
      << kFontSize << "\" font-weight=\"bold\">" << XmlText(panel.heading) << "</text>\n";
  }
  // The time axis: a light band on every other interval, numbered below.
  const double axis_y = plot_bottom + 4;
  // The bands go first, since the lines, bars and names written later must lie over them.
  if (layout.timed && !layout.interval_x.empty()) {
    const int first = layout.first_interval;
    const int last = first + static_cast<int>(layout.interval_x.size()) - 2;
    for (int i = first; i <= last; ++i) {
      const double x0 = g.X(layout, layout.IntervalStart(i));
      const double x1 = g.X(layout, layout.IntervalStart(i + 1));
      // Counted from the first interval, so the leftmost band is tinted whatever its number.
      if ((i - first) % 2 == 0) {
        s << "<rect x=\"" << Num(x0) << "\" y=\"" << Num(plot_top) << "\" width=\"" << Num(x1 - x0)
          << "\" height=\"" << Num(plot_bottom - plot_top) << "\" fill=\"" << kBandColour
          << "\"/>\n";
      }
      s << "<line x1=\"" << Num(x0) << "\" y1=\"" << Num(axis_y) << "\" x2=\"" << Num(x0)
        << "\" y2=\"" << Num(axis_y + 4) << "\" stroke=\"" << kLineColour << "\"/>\n";
      s << "<text x=\"" << Num((x0 + x1) / 2) << "\" y=\"" << Num(axis_y + 17)
        << "\" text-anchor=\"middle\">" << i << "</text>\n";
    }
    s << "<line x1=\"" << Num(g.X(layout, layout.interval_x.front())) << "\" y1=\"" << Num(axis_y)
      << "\" x2=\"" << Num(g.X(layout, layout.interval_x.back())) << "\" y2=\"" << Num(axis_y)
      << "\" stroke=\"" << kLineColour << "\" stroke-width=\"1\"/>\n";
    if (HasScale(layout, picture)) WriteTimeScale(s, layout, picture, g, axis_y + 22);
    // The same base as in PanelBottom, measured from the axis, which lies 4 below the plot: 4 + 36
    // = 40.
    double y = axis_y + 36 + ScaleHeight(layout, picture, g);
    for (const std::string& line : AxisCaption(layout, picture)) {
      s << "<text x=\"" << Num(g.left) << "\" y=\"" << Num(y) << "\">" << XmlText(line)
        << "</text>\n";
      y += kLineStep;
    }
  }

  for (const auto& l : layout.lines) {
    // A ghost line takes the grey, the dashes and the class before its kind is considered; the
    // kind still sets its width.
    const bool connector = l.kind == StratLayout::Kind::kConnector;
    s << "<line x1=\"" << Num(g.X(layout, l.x0)) << "\" y1=\"" << Num(g.Y(l.y0)) << "\" x2=\""
      << Num(g.X(layout, l.x1)) << "\" y2=\"" << Num(g.Y(l.y1)) << "\" stroke=\""
      << (l.ghost     ? kGhostColour
          : connector ? kAncestorColour
                      : kLineColour)
      << "\" stroke-width=\"" << (connector ? "2" : "1.5") << "\"";
    if (l.ghost) {
      s << " stroke-dasharray=\"4,3\" class=\"ghost\"";
    } else if (connector) {
      s << " class=\"connector\"";
    } else if (l.kind == StratLayout::Kind::kSplit) {
      s << " class=\"split\"";
    }
    s << "/>\n";
  }
  // After the lines, so that a bar covers the ends of the lineages that run into it.
  for (const auto& b : layout.bars) {
    s << "<rect id=\"" << id << "range-" << b.taxon << "\" x=\"" << Num(g.X(layout, b.x0))
      << "\" y=\"" << Num(g.Y(b.y) - kBarHeight / 2) << "\" width=\""
      << Num((b.x1 - b.x0) * g.interval) << "\" height=\"" << Num(kBarHeight) << "\" "
      << (b.ancestor ? AncestorBar() : std::string("fill=\"") + kBarColour + "\"") << "/>\n";
  }
  // After the bars, since a dot lies on its ancestor's bar. Marks of splits are passed over here;
  // they serve the support below.
  for (const auto& m : layout.marks)
    if (m.ancestry) AncestryDot(s, g.X(layout, m.x), g.Y(m.y));
  // The names in italics, as genus and species names are printed: one style
  // for all, so that the style marks nothing; ancestors have their colour and
  // diamond.
  s << "<g font-size=\"" << g.font << "\" font-style=\"italic\">\n";
  for (const auto& t : layout.labels) {
    // The name starts where its measured box starts, so the width found by MeasurePanels holds for
    // what is drawn.
    const SvgBox box = LabelBox(layout, picture, g, t);
    const bool ancestor = MarkedAncestor(picture, t);
    if (ancestor) Diamond(s, box.x0 - kDiamond - 3, g.Y(t.y), kAncestorColour);
    s << "<text id=\"" << id << "label-" << t.taxon << "\" x=\"" << Num(box.x0) << "\" y=\""
      << Num(g.Y(t.y) + g.font * 0.35) << "\"";
    if (ancestor) s << " fill=\"" << kAncestorColour << "\"";
    // The quotes of the name are resolved before the markup is escaped; the other way round,
    // DisplayName would meet entities in place of the quotes.
    s << ">" << XmlText(DisplayName(RawLabel(picture, t.taxon)));
    const std::string share = AncestorShare(picture, t.taxon);
    if (!share.empty()) s << "<tspan font-style=\"normal\">" << XmlText(share) << "</tspan>";
    s << "</text>\n";
  }
  s << "</g>\n";

  if (panel.support) {
    // Each split's support, left of it above the branch that leads to it,
    // on a white ground so that it reads over any line.
    for (const auto& m : layout.marks) {
      // Ancestry marks are no splits, a negative support means that there is no figure, and node 0
      // gets no label. A support of 0 is printed.
      if (m.ancestry || m.support < 0 || m.node == 0) continue;
      const std::string text = std::to_string(m.support);
      const double x = g.X(layout, m.x) - 2;
      const double y = g.Y(m.y) - 3;
      s << "<rect x=\"" << Num(x - TextWidth(text, kSupportSize) - 1) << "\" y=\""
        << Num(y - kSupportSize * 0.8) << "\" width=\"" << Num(TextWidth(text, kSupportSize) + 2)
        << "\" height=\"" << Num(kSupportSize * 0.9)
        << "\" fill=\"#ffffff\" fill-opacity=\"0.85\"/>\n";
      s << "<text class=\"support\" x=\"" << Num(x) << "\" y=\"" << Num(y)
        << "\" text-anchor=\"end\" font-size=\"" << kSupportSize << "\" fill=\"" << kSupportColour
        << "\">" << text << "</text>\n";
    }
  }
  // The clade support, bold in its own colour, on the same white ground.
  for (const SvgSupportLabel& label : panel.clade_support) {
    // Passed over before the ground is drawn, or an empty label would leave a small white patch on
    // the lines.
    if (label.text.empty()) continue;
    const SvgBox box = SupportLabelBox(layout, g, label);
    s << "<rect x=\"" << Num(box.x0 - 1) << "\" y=\"" << Num(box.y0) << "\" width=\""
      << Num(box.x1 - box.x0 + 2) << "\" height=\"" << Num(box.y1 - box.y0)
      << "\" fill=\"#ffffff\" fill-opacity=\"0.85\"/>\n";
    s << "<text class=\"clade-support\" id=\"" << id << "support-" << label.node << "\" x=\""
      << Num(box.x1) << "\" y=\"" << Num(box.y1 - kSupportSize * 0.2)
      << "\" text-anchor=\"end\" font-size=\"" << kSupportSize << "\" font-weight=\"bold\" fill=\""
      << kCladeSupportColour << "\">" << XmlText(label.text) << "</text>\n";
  }
}

}  // namespace

// Needs at least one panel, since it takes the first geometry and the last panel without a check.
// The first geometry serves for the page, because width, height and left margin are the same in
// all of them.
std::string PanelsSvg(const std::vector<SvgPanel>& panels, const SvgPicture& picture) {
  const std::vector<SvgGeometry> geometry = MeasurePanels(panels, picture);
  const SvgGeometry& g = geometry.front();
  std::ostringstream s;
  // The page size and the viewBox together do the scaling: the coordinates that follow stay in the
  // units of MeasurePanels whatever the page width.
  s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" << g.page_width
    << "\" height=\"" << g.page_height << "\" viewBox=\"0 0 " << g.width << " " << g.height
    << "\">\n"
    << "<title>" << XmlText(picture.title) << "</title>\n";
  if (!picture.description.empty()) {
    s << "<desc>";
    for (std::size_t k = 0; k < picture.description.size(); ++k)
      s << (k > 0 ? "\n" : "") << XmlText(picture.description[k]);
    s << "</desc>\n";
  }
  s << "<rect x=\"0\" y=\"0\" width=\"" << g.width << "\" height=\"" << g.height
    << "\" fill=\"#ffffff\"/>\n";
  // The small size set here is inherited by texts that name no size of their own, such as the
  // notes, interval numbers, captions and legend, which are measured with kSmallSize.
  s << "<g font-family=\"Helvetica, Arial, 'Liberation Sans', 'DejaVu Sans', sans-serif\" "
       "font-size=\""
    << kSmallSize << "\">\n";
  s << "<text x=\"" << Num(g.left) << "\" y=\"24\" font-size=\"" << kTitleSize
    << "\" font-weight=\"bold\">" << XmlText(picture.title) << "</text>\n";
  s << "<text x=\"" << Num(g.left) << "\" y=\"44\">" << XmlText(picture.subtitle) << "</text>\n";
  for (std::size_t k = 0; k < picture.notes.size(); ++k) {
    s << "<text x=\"" << Num(g.left) << "\" y=\"" << Num(44 + kLineStep * (k + 1.0)) << "\">"
      << XmlText(picture.notes[k]) << "</text>\n";
  }
  for (std::size_t k = 0; k < panels.size(); ++k) WritePanel(s, panels[k], picture, geometry[k], k);

  // The legend: a sample of each kind of line drawn, and its meaning.
  const std::vector<std::vector<LegendItem>> rows =
      LegendRows(LegendItems(panels, picture), g.width - 2 * kMargin);
  s << "<g id=\"legend\">\n";
  // The baseline of the first legend row, at the last panel's bottom plus the gap and 4, just
  // where MeasurePanels starts counting the legend's height.
  double y = PanelBottom(*panels.back().layout, picture, geometry.back()) + kPanelGap + 4;
  for (const auto& row : rows) {
    double x = g.left;
    for (const LegendItem& item : row) {
      // The sample is centred 4 above the baseline, about the middle of the small letters beside
      // it.
      WriteLegendSample(s, item.sample, x, y - 4, picture);
      s << "<text x=\"" << Num(x + kSampleWidth + 6) << "\" y=\"" << Num(y) << "\">"
        << XmlText(item.text) << "</text>\n";
      x += ItemWidth(item) + kItemGap;
    }
    y += kLegendStep;
  }
  s << "</g>\n</g>\n</svg>\n";
  return s.str();
}

std::string PictureSvg(const StratLayout& layout, const SvgPicture& picture) {
  return PanelsSvg({SvgPanel{&layout, "", false}}, picture);
}

// The whole document is built in memory before it is handed over for writing, and the result is
// that of WriteTextFile.
bool WritePanelsSvg(const std::vector<SvgPanel>& panels, const SvgPicture& picture,
                    const char* path) {
  return WriteTextFile(path, PanelsSvg(panels, picture), "the picture",
                       "the picture was not written");
}

bool WritePictureSvg(const StratLayout& layout, const SvgPicture& picture, const char* path) {
  return WritePanelsSvg({SvgPanel{&layout, "", false}}, picture, path);
}
