// The results table.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "output/ResultsTable.h"

namespace {

// Keeps empty fields, also at the end, because blank cells must hold their column: "a\t\tb" gives
// three fields and an empty line gives one.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

std::string ReadAll(const char* path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Values are cut to six significant digits, so 0.7826087 becomes 0.782609; NaN and both infinities
// become an empty cell.
TEST(ResultsTable, NumbersPlainAndUndefinedValuesEmpty) {
  EXPECT_EQ(TableNumber(12.0f), "12");
  EXPECT_EQ(TableNumber(0.5f), "0.5");
  EXPECT_EQ(TableNumber(0.7826087f), "0.782609");
  EXPECT_EQ(TableNumber(std::numeric_limits<float>::quiet_NaN()), "");
  EXPECT_EQ(TableNumber(std::numeric_limits<float>::infinity()), "");
  EXPECT_EQ(TableNumber(-std::numeric_limits<float>::infinity()), "");
}

TEST(ResultsTable, OneHeaderAndRowsOfEqualWidth) {
  ResultRow searched;
  searched.tree = 1;
  searched.island = 2;
  searched.total = 25;
  // Morph 24 and strat 0 do not add up to this, so finding 25 in the row shows that the total is
  // written as stored, not summed again.
  searched.morph = 24;
  // A real zero, which must appear as "0" and not as the blank of a row without stratigraphy.
  searched.strat = 0;
  searched.ci = std::numeric_limits<float>::quiet_NaN();
  searched.has_strat = true;
  searched.fit.ancestors.sci = 0.5f;
  searched.fit.plain.mig = 5;
  // The tab would split the row into an extra column if written as it is; a space is expected in
  // its place.
  searched.ancestors = {"Alpha", "Be\tta"};
  searched.description = "((1,2))3";
  ResultRow scored;  // a given tree: no island; no stratigraphic character
  scored.tree = 2;
  scored.description = "((1,2),3)";
  char path[] = "/tmp/morvakine_table_XXXXXX";
  // mkstemp creates the file to reserve the name; the descriptor is closed at once because the
  // writer takes a path.
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  ASSERT_TRUE(WriteResultsTable({searched, scored}, path));
  std::stringstream text(ReadAll(path));
  unlink(path);
  std::string header, one, two, rest;
  std::getline(text, header);
  std::getline(text, one);
  std::getline(text, two);
  // One header and two rows make three lines, so a fourth read must fail.
  EXPECT_FALSE(std::getline(text, rest));
  const auto h = Split(header);
  ASSERT_EQ(h.size(), 24u);
  EXPECT_EQ(h[0], "tree");
  EXPECT_EQ(h[5], "morph_debt_noanc");
  EXPECT_EQ(h[11], "SCI");
  EXPECT_EQ(h[20], "MIG_noanc");
  EXPECT_EQ(h[23], "description");
  const auto a = Split(one);
  const auto b = Split(two);
  // The widths are asserted before the cells are indexed, since a short row would be read out of
  // bounds.
  ASSERT_EQ(a.size(), h.size());
  ASSERT_EQ(b.size(), h.size());
  EXPECT_EQ(a[1], "2");
  EXPECT_EQ(a[2], "25");
  EXPECT_EQ(a[4], "0");
  EXPECT_EQ(a[6], "");  // undefined CI
  EXPECT_EQ(a[11], "0.5");
  EXPECT_EQ(a[12], "");  // fit values left undefined
  EXPECT_EQ(a[20], "5");
  EXPECT_EQ(a[21], "2");
  EXPECT_EQ(a[22], "Alpha; Be ta");
  EXPECT_EQ(a[23], "((1,2))3");
  EXPECT_EQ(b[1], "");  // not searched for
  EXPECT_EQ(b[4], "");  // no strat debt without a stratigraphic character
  EXPECT_EQ(b[9], "");
  EXPECT_EQ(b[11], "");  // no fit without dated taxa
  // The ancestor count is a plain number even when there are none, so it is "0" and not blank.
  EXPECT_EQ(b[21], "0");
}

}  // namespace
