#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "nexus/NexusStream.h"
#include "nexus/NexusTokens.h"

namespace {

// Tokens of the commands read command by command: words end at white
// space, ';', '=', a comment or a quote; comments (nested) are passed over;
// a quoted string keeps its quotes and doubled quotes, and ends at its line
// end when its closing quote is missing.
TEST(NexusTokens, TokensOfACommand) {
  std::istringstream in(
      "TITLE [a [nested] comment] Character_Matrix;\n"
      "ntax= 5 'O''Neil; two' \"0 1\" 'unclosed; label\n x;");
  std::string seen;
  for (Token t = ReadToken(in); t.kind != TokenKind::kEnd; t = ReadToken(in)) {
    seen += "<" + t.text + ">";
  }
  EXPECT_EQ(seen,
            "<TITLE><Character_Matrix><;><ntax><=><5><'O''Neil; two'><\"0 1\">"
            "<'unclosed; label><x><;>");
  std::istringstream words("Dimensions dimensionsX");
  EXPECT_TRUE(IsWord(ReadToken(words), "DIMENSIONS"));
  EXPECT_FALSE(IsWord(ReadToken(words), "DIMENSIONS"));
  std::istringstream command("CHARLABELS 'a;b' [;] c; next");
  EXPECT_TRUE(SkipCommand(command));
  EXPECT_EQ(ReadToken(command).text, "next");
  EXPECT_FALSE(SkipCommand(command));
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
