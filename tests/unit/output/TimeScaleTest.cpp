// The time scale file of the picture's axis: what is read, what is refused.

#include <gtest/gtest.h>

#include <string>

#include "output/SvgWriter.h"
#include "output/TimeScale.h"

namespace {

TEST(TimeScale, ReadsUnitsSkippingHeaderCommentsAndBlanks) {
  TimeScale scale;
  std::string reason;
  ASSERT_TRUE(
      ParseTimeScale("interval\tname\tbase\ttop\r\n# Ordovician\n\n"
                     "3\tFloian\t477.7\t470\n4\tDapingian\n 5 \t\t467.3\t458.4\n",
                     scale, reason))
      << reason;
  ASSERT_EQ(scale.units.size(), 3u);
  EXPECT_EQ(scale.units[0].name, "Floian");
  EXPECT_TRUE(scale.units[0].dated);
  EXPECT_DOUBLE_EQ(scale.units[0].base, 477.7);
  EXPECT_FALSE(scale.units[1].dated);
  EXPECT_EQ(scale.units[2].interval, 5);
  EXPECT_EQ(scale.units[2].name, "");
  ASSERT_NE(scale.Find(4), nullptr);
  EXPECT_EQ(scale.Find(4)->name, "Dapingian");
  EXPECT_EQ(scale.Find(6), nullptr);
}

TEST(TimeScale, RefusesWhatIsNoTimeScale) {
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"1\tA\t5\t4\nx\tB\n", "line 2: the interval number \"x\" is not a whole number"},
      {"1\tA\n1\tB\n", "line 2: interval 1 is given twice"},
      {"1\tA\t4\t5\n", "line 1: the top age is older than the base age"},
      {"1\tA\t4\n", "line 1: the base and top ages must both be ages in Ma (or both left empty)"},
      {"1\tA\t4\tnan\n",
       "line 1: the base and top ages must both be ages in Ma (or both left empty)"},
      {"-1\tA\n", "no interval in it"},  // a first line that is no number is a header
      {"", "no interval in it"},
      {"1\tA\n-2\tB\n", "line 2: the interval number \"-2\" is not a whole number"},
  };
  for (const auto& c : cases) {
    TimeScale scale;
    std::string reason;
    EXPECT_FALSE(ParseTimeScale(c.text, scale, reason)) << c.text;
    EXPECT_EQ(reason, c.reason);
  }
  TimeScale scale;
  std::string reason;
  EXPECT_FALSE(ParseTimeScale("1\t" + std::string(201, 'n') + "\n", scale, reason));
  EXPECT_FALSE(ReadTimeScale("/nonexistent/scale.tsv", scale, reason));
  EXPECT_EQ(reason, "it cannot be opened");
}

// On the axis: the ages at the boundaries and a name per interval, across
// it where it fits and upright where not; the caption says so.
TEST(TimeScale, DrawnAlongTheAxis) {
  StratLayout layout;
  layout.timed = true;
  layout.rows = 1;
  layout.first_interval = 3;
  layout.interval_x = {3, 4, 5};
  layout.x_min = 3;
  layout.x_max = 5;
  layout.bars = {{1, 3, 5, 0, false}};
  layout.labels = {{1, 5, 0, false}};
  TimeScale scale;
  std::string reason;
  ASSERT_TRUE(ParseTimeScale(
      "3\tFloian\t477.7\t470\n4\tAn interval of a very long name\t470\t467.3\n", scale, reason));
  SvgPicture picture;
  picture.labels = {"", "A"};
  picture.timescale = &scale;
  const std::string svg = PictureSvg(layout, picture);
  EXPECT_NE(svg.find(">477.7</text>"), std::string::npos);
  EXPECT_NE(svg.find(">470</text>"), std::string::npos);
  EXPECT_NE(svg.find(">467.3</text>"), std::string::npos);
  EXPECT_NE(svg.find("text-anchor=\"middle\">Floian</text>"), std::string::npos);
  EXPECT_NE(svg.find("rotate(-90"), std::string::npos);
  EXPECT_NE(svg.find("ages in Ma"), std::string::npos);
  // The upright name has its room: the picture is taller than without a scale.
  SvgPicture plain = picture;
  plain.timescale = nullptr;
  EXPECT_GT(MeasurePicture(layout, picture).height, MeasurePicture(layout, plain).height + 150);
}

}  // namespace
