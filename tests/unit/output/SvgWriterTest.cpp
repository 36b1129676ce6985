// The SVG document around a layout.

#include <gtest/gtest.h>

#include <string>

#include "output/SvgWriter.h"

namespace {

TEST(SvgWriter, SelfContainedDocumentWithEscapedLabels) {
  StratLayout layout;
  layout.timed = true;
  layout.rows = 2;
  layout.x_min = 0;
  layout.x_max = 3;
  // Taxon 2 is marked as an ancestor and the second line as a ghost, so that the italic label and
  // the dashed stroke looked for below have something to come from.
  layout.bars = {{1, 0, 1, 0, false}, {2, 2, 3, 1, true}};
  layout.lines = {{0, 0, 0, 1, false}, {0, 1, 2, 1, true}};
  layout.labels = {{1, 1, 0, false}, {2, 3, 1, true}};
  SvgPicture picture;
  picture.title = "a&b.nex";
  picture.subtitle = "Tree 1";
  // Indexed by taxon number, so slot 0 is a filler.
  picture.labels = {"", "<Alpha>", "Beta"};
  const std::string svg = PictureSvg(layout, picture);
  // Searching backwards from position 0 can match nowhere but at the start, so a result of 0 means
  // the document begins with this text.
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
  EXPECT_NE(svg.find("font-style=\"italic\""), std::string::npos);
  EXPECT_NE(svg.find("stroke-dasharray"), std::string::npos);
  // The picture is wide enough for the longest label past the last bar.
  const SvgGeometry g = MeasurePicture(layout, picture);
  // The label of taxon 2, "Beta", starts at x = 3; four characters at 7 units each need 28 more.
  EXPECT_GE(g.width, g.X(layout, 3) + 4 * 7);
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

}  // namespace
