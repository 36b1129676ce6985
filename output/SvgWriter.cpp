/*
 * Turns a laid-out tree into SVG text. PictureSvg first asks MeasurePicture for the scale and
 * canvas size, then places titles, axis, lines, bars and labels through that one geometry. SVG
 * paints later elements over earlier ones, so the output order keeps the bands behind the branches
 * and the bars on top of them. WritePictureSvg passes the finished string on to be written to
 * disk.
 */
#include "output/SvgWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "output/WriteTextFile.h"

namespace {

const double kFontSize = 12;
const double kCharWidth = 7.2;  // generous width of a sans-serif character
const double kRowHeight = 18;
const double kBarHeight = 7;
const double kLabelGap = 5;
const double kMargin = 20;
// Must hold the two title baselines, which PictureSvg sets at 20 and 38.
const double kTitleHeight = 48;
// Must hold the interval numbers and the legend, whose baseline lies 40 below the plot.
const double kAxisHeight = 58;

const char kLineColour[] = "#222222";
const char kGhostColour[] = "#9a9a9a";
const char kBarColour[] = "#1f4e9a";
const char kAncestorColour[] = "#b8401c";
const char kBandColour[] = "#eef1f5";
// Written without Escape, so it must stay free of & and <. Its length also sets a least width for
// timed pictures.
const char kLegend[] =
    "Stratigraphic interval (0 is the oldest). Bars: observed ranges; dashed: ghost lineages; "
    "italics: ancestors.";

// Works in one pass over the input, so the ampersands it adds are not escaped again.
std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      // Without the cast, bytes of UTF-8 characters from 0x80 up would be negative where char is
      // signed, and would be dropped.
      default:
        // Control characters are not allowed in XML 1.0.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
    }
  }
  return out;
}

std::string Num(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.1f", v);
  return buffer;
}

// Returns a reference, so the fallback for a number outside the table is static and outlives the
// call.
const std::string& LabelOf(const SvgPicture& picture, int taxon) {
  static const std::string none;
  return taxon >= 0 && static_cast<std::size_t>(taxon) < picture.labels.size()
             ? picture.labels[static_cast<std::size_t>(taxon)]
             : none;
}

// An estimate from the byte count: 10 bytes give 72 pixels, and a multi-byte character counts more
// than once.
double TextWidth(const std::string& text) { return kCharWidth * static_cast<double>(text.size()); }

}  // namespace

SvgGeometry MeasurePicture(const StratLayout& layout, const SvgPicture& picture) {
  SvgGeometry g;
  // The floor of 1 keeps the division below from meeting zero. A span of 30 gives 30 pixels per
  // interval, 10 is capped at 60, and 100 is raised to 24, making the axis 2400 wide.
  const double span = std::max(1.0, layout.x_max - layout.x_min);
  // About 900 pixels of time, each interval between 24 and 60 pixels.
  g.interval = std::min(60.0, std::max(24.0, 900.0 / span));
  g.row = kRowHeight;
  g.left = kMargin;
  g.top = kTitleHeight + kRowHeight;
  // The right margin takes the labels that stick out past the axis.
  double right = g.left + span * g.interval;
  // X reads left and interval, so both must be set before this loop.
  for (const auto& label : layout.labels)
    right = std::max(right,
                     g.X(layout, label.x) + kLabelGap + TextWidth(LabelOf(picture, label.taxon)));
  // The factor allows for the title's larger, bold type.
  const double title = g.left + TextWidth(picture.title) * 1.1;
  const double subtitle = g.left + TextWidth(picture.subtitle);
  const double legend = layout.timed ? g.left + TextWidth(kLegend) : 0;
  g.width = std::ceil(std::max({right, title, subtitle, legend}) + kMargin);
  // The time axis and its legend take room below the rows; a cladogram needs none.
  g.height = std::ceil(g.Y(std::max(0, layout.rows - 1)) + kRowHeight +
                       (layout.timed ? kAxisHeight : kRowHeight));
  return g;
}

std::string PictureSvg(const StratLayout& layout, const SvgPicture& picture) {
  const SvgGeometry g = MeasurePicture(layout, picture);
  // Y gives row centres, so the plot reaches half a row beyond the first and last.
  const double plot_top = g.top - kRowHeight / 2;
  const double plot_bottom = g.Y(std::max(0, layout.rows - 1)) + kRowHeight / 2;
  std::ostringstream s;
  s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    << "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" << g.width
    << "\" height=\"" << g.height << "\" viewBox=\"0 0 " << g.width << " " << g.height << "\">\n"
    << "<title>" << Escape(picture.title) << "</title>\n"
    << "<rect x=\"0\" y=\"0\" width=\"" << g.width << "\" height=\"" << g.height
    << "\" fill=\"#ffffff\"/>\n";
  s << "<g font-family=\"sans-serif\" font-size=\"" << kFontSize << "\">\n";
  s << "<text x=\"" << Num(g.left) << "\" y=\"20\" font-size=\"15\" font-weight=\"bold\">"
    << Escape(picture.title) << "</text>\n";
  s << "<text x=\"" << Num(g.left) << "\" y=\"38\">" << Escape(picture.subtitle) << "</text>\n";

  // The time axis: a light band on every other interval, numbered below.
  const double axis_y = plot_bottom + 4;
  if (layout.timed) {
    // x_max is the end of the last interval: a span from 0 to 5 draws intervals 0 to 4.
    const int first = static_cast<int>(layout.x_min);
    const int last = static_cast<int>(layout.x_max) - 1;
    for (int i = first; i <= last; ++i) {
      const double x0 = g.X(layout, i);
      // Counting from first gives the oldest interval a band whatever its number.
      if ((i - first) % 2 == 0) {
        s << "<rect x=\"" << Num(x0) << "\" y=\"" << Num(plot_top) << "\" width=\""
          << Num(g.interval) << "\" height=\"" << Num(plot_bottom - plot_top) << "\" fill=\""
          << kBandColour << "\"/>\n";
      }
      s << "<text x=\"" << Num(x0 + g.interval / 2) << "\" y=\"" << Num(axis_y + 16)
        << "\" text-anchor=\"middle\">" << i << "</text>\n";
    }
    s << "<line x1=\"" << Num(g.X(layout, layout.x_min)) << "\" y1=\"" << Num(axis_y) << "\" x2=\""
      << Num(g.X(layout, layout.x_max)) << "\" y2=\"" << Num(axis_y) << "\" stroke=\""
      << kLineColour << "\" stroke-width=\"1\"/>\n";
    s << "<text x=\"" << Num(g.left) << "\" y=\"" << Num(axis_y + 36) << "\">" << kLegend
      << "</text>\n";
  }

  for (const auto& l : layout.lines) {
    s << "<line x1=\"" << Num(g.X(layout, l.x0)) << "\" y1=\"" << Num(g.Y(l.y0)) << "\" x2=\""
      << Num(g.X(layout, l.x1)) << "\" y2=\"" << Num(g.Y(l.y1)) << "\" stroke=\""
      << (l.ghost ? kGhostColour : kLineColour) << "\" stroke-width=\"1.5\"";
    // The tag is still open here, so these attributes join the line element.
    if (l.ghost) s << " stroke-dasharray=\"5,3\" class=\"ghost\"";
    s << "/>\n";
  }
  // A rect is placed by its top edge, hence the shift up by half the bar height. The width needs
  // only the scale, as the offset cancels out.
  for (const auto& b : layout.bars) {
    s << "<rect id=\"range-" << b.taxon << "\" x=\"" << Num(g.X(layout, b.x0)) << "\" y=\""
      << Num(g.Y(b.y) - kBarHeight / 2) << "\" width=\"" << Num((b.x1 - b.x0) * g.interval)
      << "\" height=\"" << Num(kBarHeight) << "\" fill=\""
      << (b.ancestor ? kAncestorColour : kBarColour) << "\"/>\n";
  }
  // Text is placed by its baseline; 4.2 pixels below the row's centre makes it look centred. The
  // gap is the one MeasurePicture allowed for.
  for (const auto& t : layout.labels) {
    s << "<text id=\"label-" << t.taxon << "\" x=\"" << Num(g.X(layout, t.x) + kLabelGap)
      << "\" y=\"" << Num(g.Y(t.y) + kFontSize * 0.35) << "\"";
    if (t.ancestor) s << " font-style=\"italic\" fill=\"" << kAncestorColour << "\"";
    s << ">" << Escape(LabelOf(picture, t.taxon)) << "</text>\n";
  }
  s << "</g>\n</svg>\n";
  return s.str();
}

bool WritePictureSvg(const StratLayout& layout, const SvgPicture& picture, const char* path) {
  return WriteTextFile(path, PictureSvg(layout, picture), "the picture",
                       "the picture was not written");
}
