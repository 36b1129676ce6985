// The SVG document around a layout, and the text it holds.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "output/SvgText.h"
#include "output/SvgWriter.h"

namespace {

TEST(SvgWriter, SelfContainedDocumentWithEscapedLabels) {
  StratLayout layout;
  layout.timed = true;
  layout.rows = 2;
  layout.x_min = 0;
  layout.x_max = 3;
  layout.interval_x = {0, 1, 2, 3};
  layout.bars = {{1, 0, 1, 0, false}, {2, 2, 3, 1, true}};
  layout.lines = {{0, 0, 0, 1, false, 0, StratLayout::Kind::kSplit},
                  {0, 1, 2, 1, true, 2, StratLayout::Kind::kBranch}};
  layout.labels = {{1, 1, 0, false}, {2, 3, 1, true}};
  SvgPicture picture;
  picture.title = "a&b.nex";
  picture.subtitle = "Tree 1";
  picture.notes = {"Search complete."};
  picture.labels = {"", "<Alpha>", "Beta_gamma_delta_epsilon_zeta_eta"};
  const std::string svg = PictureSvg(layout, picture);
  EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "
                      "xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"",
                      0),
            0u);
  EXPECT_NE(svg.find("a&amp;b.nex"), std::string::npos);
  EXPECT_NE(svg.find("&lt;Alpha&gt;"), std::string::npos);
  EXPECT_EQ(svg.find("<Alpha>"), std::string::npos);
  EXPECT_EQ(svg.find("<script"), std::string::npos);
  EXPECT_EQ(svg.find("href"), std::string::npos);  // nothing outside the file
  EXPECT_NE(svg.find("id=\"range-2\""), std::string::npos);
  EXPECT_NE(svg.find("stroke-dasharray"), std::string::npos);
  EXPECT_NE(svg.find("Search complete."), std::string::npos);
  // One type style for every name (italics, set once for all of them, so
  // no name has a style of its own); blanks for underscores, the whole name.
  const std::size_t italic = svg.find("font-style=\"italic\"");
  EXPECT_NE(italic, std::string::npos);
  EXPECT_EQ(svg.find("font-style", italic + 1), std::string::npos);
  EXPECT_LT(italic, svg.find("id=\"label-1\""));
  EXPECT_NE(svg.find(">Beta gamma delta epsilon zeta eta</text>"), std::string::npos);
  EXPECT_NE(svg.find("id=\"legend\""), std::string::npos);
  // The picture is wide enough for the longest label past the last bar.
  const SvgGeometry g = MeasurePicture(layout, picture);
  EXPECT_GE(g.width, LabelBox(layout, picture, g, layout.labels[1]).x1);
  EXPECT_GE(g.font, 12);
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

// A page width scales the whole drawing (the width and height the picture
// is shown at; the drawing in its own units is the same), but no further
// down than keeps its smallest text at kSmallestText pixels.
TEST(SvgWriter, PageWidthScalesTheWholePicture) {
  StratLayout layout;
  layout.timed = true;
  layout.rows = 2;
  layout.x_min = 0;
  layout.x_max = 3;
  layout.interval_x = {0, 1, 2, 3};
  layout.bars = {{1, 0, 1, 0, false}, {2, 2, 3, 1, false}};
  layout.lines = {{0, 0, 0, 1, false, 0, StratLayout::Kind::kSplit}};
  layout.labels = {{1, 1, 0, false}, {2, 3, 1, false}};
  SvgPicture picture;
  picture.title = "t.nex";
  picture.labels = {"", "Alpha", "Beta"};
  const std::string own = PictureSvg(layout, picture);
  const SvgGeometry g = MeasurePicture(layout, picture);
  EXPECT_EQ(g.page_width, g.width);
  EXPECT_EQ(g.page_height, g.height);
  const auto body = [](const std::string& svg) { return svg.substr(svg.find("<title>")); };
  const double smallest = kSmallestText / 10;  // the support values' size
  const struct {
    double asked, width;
  } cases[] = {{2 * g.width, 2 * g.width},
               {g.width * 0.9, std::round(g.width * 0.9)},
               {100, std::round(g.width * smallest)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    picture.page_width = c.asked;
    const SvgGeometry scaled = MeasurePicture(layout, picture);
    EXPECT_EQ(scaled.width, g.width);
    EXPECT_EQ(scaled.page_width, c.width);
    EXPECT_NEAR(scaled.page_height / scaled.page_width, g.height / g.width, 2 / c.width);
    const std::string svg = PictureSvg(layout, picture);
    std::ostringstream root;
    root << "width=\"" << scaled.page_width << "\" height=\"" << scaled.page_height
         << "\" viewBox=\"0 0 " << g.width << " " << g.height << "\"";
    EXPECT_NE(svg.find(root.str()), std::string::npos) << svg.substr(0, 200);
    EXPECT_EQ(body(svg), body(own));
  }
}

// Names as the matrix holds them, as the picture writes them: every byte
// sequence becomes well-formed UTF-8 XML text.
TEST(SvgText, AnyBytesBecomeWellFormedXmlText) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"Caf\xC3\xA9", "Caf\xC3\xA9"},                    // UTF-8 kept
      {"Caf\xE9", "Caf\xC3\xA9"},                        // Latin-1 e-acute
      {"Cut\xC3", "Cut\xC3\x83"},                        // a character cut short
      {"\xE2\x82\xAC", "\xE2\x82\xAC"},                  // three bytes
      {"\xF0\x9F\xA6\x95", "\xF0\x9F\xA6\x95"},          // four bytes
      {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                  // overlong: each byte as Latin-1
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xEF\xBF\xBD"},  // a surrogate (0x80: a C1 control)
      {"a\x01"
       "b\x85",
       "ab\xEF\xBF\xBD"},  // controls
      {"x<&>\"'", "x&lt;&amp;&gt;&quot;&apos;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(XmlText(c.in), c.out);
  }
}

TEST(SvgText, NamesAsReadersPrintThem) {
  EXPECT_EQ(DisplayName("Monograptus_austerus"), "Monograptus austerus");
  EXPECT_EQ(DisplayName("'M. austerus_s.l.'"), "M. austerus_s.l.");
  EXPECT_EQ(DisplayName("'O''Brien''s'"), "O'Brien's");
  // Characters, not bytes: a name in UTF-8 is as wide as its letters.
  EXPECT_LT(TextWidth("\xC3\xA9t\xC3\xA9", 10), TextWidth("eeeeee", 10));
}

}  // namespace

namespace {

// A strict and a majority-rule consensus in one picture: stacked on one
// time scale without overlap, each split of the second with its percentage.
TEST(SvgWriter, ConsensusPanelsStackWithSupport) {
  GeneralTree strict, majority;
  strict.nodes.resize(4);
  strict.nodes[0].children = {1, 2, 3};
  for (int t = 1; t <= 3; ++t) strict.nodes[static_cast<std::size_t>(t)].taxon = t;
  majority.nodes.resize(5);
  majority.nodes[0].children = {1, 4};
  majority.nodes[4].children = {2, 3};
  majority.nodes[4].support = 67;
  for (int t = 1; t <= 3; ++t) majority.nodes[static_cast<std::size_t>(t)].taxon = t;
  const std::vector<int> fa{-1, 0, 2, 3}, la{-1, 1, 2, 4};
  DateFromTaxa(strict, fa);
  DateFromTaxa(majority, fa);
  const StratLayout a = LayOutTree(strict, fa, la, true);
  const StratLayout b = LayOutTree(majority, fa, la, true);
  SvgPicture picture;
  picture.labels = {"", "A", "B", "C"};
  const std::vector<SvgPanel> panels{{&a, "Strict consensus", false},
                                     {&b, "Majority-rule consensus", true}};
  const std::vector<SvgGeometry> g = MeasurePanels(panels, picture);
  ASSERT_EQ(g.size(), 2u);
  EXPECT_GT(g[1].top, g[0].Y(a.rows - 1) + g[0].row * 2);  // below the first, its axis between
  EXPECT_EQ(g[0].interval, g[1].interval);                 // one time scale
  EXPECT_GT(g[0].height, g[1].Y(b.rows - 1));
  const std::string svg = PanelsSvg(panels, picture);
  EXPECT_NE(svg.find(">Strict consensus</text>"), std::string::npos);
  EXPECT_NE(svg.find(">Majority-rule consensus</text>"), std::string::npos);
  EXPECT_NE(svg.find("class=\"support\""), std::string::npos);
  EXPECT_NE(svg.find(">67</text>"), std::string::npos);
  EXPECT_NE(svg.find("percentage of trees with the clade"), std::string::npos);
}

}  // namespace
