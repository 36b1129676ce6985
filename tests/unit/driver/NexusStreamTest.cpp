#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "driver/NexusStream.h"

namespace {

struct CountCase {
  std::string text;
  CountRead expected;
  long value;
  std::string left;  // what the next read sees
};

TEST(NexusStream, ReadCountCases) {
  const CountCase cases[] = {
      {"DIMENSIONS NTAX=5;", CountRead::kOk, 5, ";"},
      {"dimensions ntax = \n 12 nchar=3;", CountRead::kOk, 12, " nchar=3;"},
      {"NCHAR=abc;", CountRead::kNotANumber, 0, "abc;"},
      {"NCHAR=", CountRead::kNotANumber, 0, ""},
      {"NTAX 5;", CountRead::kNoEquals, 0, ""},
      // The skip gives up after 1000 characters: an '=' at 1001 is not found.
      {std::string(999, 'x') + "=7", CountRead::kOk, 7, ""},
      {std::string(1000, 'x') + "=7", CountRead::kNoEquals, 0, "=7"},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    std::istringstream in(c.text);
    long n = 0;
    EXPECT_EQ(ReadCount(in, n), c.expected);
    if (c.expected == CountRead::kOk) {
      EXPECT_EQ(n, c.value);
    }
    // A failed count leaves the stream usable for the scan.
    std::string rest;
    char ch;
    while (in.get(ch)) rest += ch;
    EXPECT_EQ(rest, c.left);
  }
}

TEST(NexusStream, WindowSkipsWhiteSpaceAndStopsAtEnd) {
  std::istringstream in("  B e\tg\nIN x");
  char window[6];
  ASSERT_TRUE(FillWindow(in, window, 5));
  EXPECT_STREQ(window, "BegIN");
  ASSERT_TRUE(SlideWindow(in, window, 5));
  EXPECT_STREQ(window, "egINx");
  EXPECT_TRUE(WindowIs(window, {"abc", "egINx"}));
  EXPECT_FALSE(WindowIs(window, {"EGINX"}));
  EXPECT_FALSE(SlideWindow(in, window, 5));
  EXPECT_STREQ(window, "egINx");

  std::istringstream short_text("EN");
  char w4[5];
  EXPECT_FALSE(FillWindow(short_text, w4, 4));
}

TEST(NexusStream, SkipPastCountsTheTarget) {
  std::istringstream in("abc]def");
  EXPECT_FALSE(SkipPast(in, ']', 3));  // limit reached on 'c'
  EXPECT_TRUE(SkipPast(in, ']', 1));
  char c;
  EXPECT_TRUE(ReadNext(in, c));
  EXPECT_EQ(c, 'd');
  EXPECT_FALSE(SkipPast(in, ']', 100));  // end of file
}

TEST(NexusStream, ReadSkippingBlanksStopsAtLineEnd) {
  std::istringstream in(" \t\n x");
  char c;
  ASSERT_TRUE(ReadSkippingBlanks(in, c));
  EXPECT_EQ(c, '\n');
  ASSERT_TRUE(ReadNonWhite(in, c));
  EXPECT_EQ(c, 'x');
  EXPECT_FALSE(ReadNonWhite(in, c));
  EXPECT_EQ(c, 'x');
}

}  // namespace

namespace {

// The command loop of the blocks read to their END;: every window position
// up to the closing form, white space left out; a handler that reads on
// moves the window past what it read; a handler's false ends the loop as
// the end of the file does.
TEST(NexusStream, BlockCommandLoop) {
  struct Case {
    std::string text;
    bool skip_value;  // the handler reads on to the ';' after "SEED"
    BlockClose close;
    std::string windows;  // every window handed over, '|' after each
    std::string left;
  };
  const Case cases[] = {
      {"AB C\nDE; END; x", false, BlockClose::kEnd, "ABCD|BCDE|CDE;|DE;E|E;EN|;END|", " x"},
      {"SEED=5 END;", true, BlockClose::kEnd, "SEED|EEDE|EDEN|DEND|", ""},
      {"ABCDE", false, BlockClose::kFileEnd, "ABCD|BCDE|", ""},
      {"AB", false, BlockClose::kFileEnd, "", ""},
      {"SEED=5", true, BlockClose::kFileEnd, "SEED|", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::istringstream in(c.text);
    std::string windows;
    const BlockClose close = ReadBlockCommands(in, {"END;", "end;"}, [&](const char* w) {
      windows += std::string(w) + "|";
      if (c.skip_value && std::string(w) == "SEED") {
        if (!SkipPast(in, ' ')) return false;
      }
      return true;
    });
    EXPECT_EQ(close, c.close);
    EXPECT_EQ(windows, c.windows);
    std::string rest;
    char ch;
    in.clear();
    while (in.get(ch)) rest += ch;
    EXPECT_EQ(rest, c.left);
  }
}

}  // namespace
