#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "run/RunDriver.h"
#include "tests/unit/nexus/ReaderTestUtil.h"

namespace {

// The first dot of the file's own name after its first character ends the
// stem; folders above it, with or without dots, stay whole.
TEST(MakeStem, UpToTheFirstDotOfTheBaseName) {
  const struct {
    const char* name;
    const char* stem;
  } cases[] = {{"sample.nex", "sample"},
               {"run.2.nex", "run"},
               {"sample", "sample"},
               {"data/sample.nex", "data/sample"},
               {"./sample.nex", "./sample"},
               {"my.project/data.nex", "my.project/data"},
               {"../a.b/c.d/run.2.nex", "../a.b/c.d/run"},
               {"my.project/data", "my.project/data"},
               {".hidden.nex", ".hidden"},
               {"dir/.nex", "dir/.nex"},
               {"", ""}};
  for (const auto& c : cases) {
    char stem[128];
    MakeStem(c.name, stem, sizeof stem);
    EXPECT_STREQ(stem, c.stem) << c.name;
  }
  char small[4];
  MakeStem("abcdefgh.nex", small, sizeof small);
  EXPECT_STREQ(small, "abc");
}

// A line end, twelve box lines of a tab and 74 characters, a line end.
TEST(PrintSplash, TwelveBoxLines) {
  readertest::CoutCapture out;
  PrintSplash();
  std::istringstream text(out.Text());
  std::string line;
  std::getline(text, line);
  EXPECT_EQ(line, "");
  for (int i = 1; i <= 12; i++) {
    ASSERT_TRUE(std::getline(text, line));
    ASSERT_EQ(line.size(), 75u) << "line " << i << ": " << line;
    EXPECT_EQ(line[0], '\t');
    if (i == 1 || i == 12) {
      EXPECT_EQ(line.substr(1), std::string(74, '_'));
    } else {
      EXPECT_EQ(line[1], '|');
      EXPECT_EQ(line[74], '|');
    }
    if (i == 3) {
      EXPECT_EQ(line,
                "\t|                          MorvaKine v0.3.5a                             |");
    }
  }
  ASSERT_TRUE(std::getline(text, line));
  EXPECT_EQ(line, "");
  EXPECT_FALSE(std::getline(text, line));
}

}  // namespace
