// The command-line options of the result files and of the scoring of given
// trees, and how they join the requests of the MORVAKINE block.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RunTestUtil.h"
#include "nexus/ResultRequests.h"
#include "output/FigureExport.h"
#include "run/CommandLine.h"

namespace {

using Score = ResultRequests::Score;

using runtest::Parse;

// Repeated --svg options add up: the row with all three forms sets three separate flags, and none
// replaces another.
TEST(ResultOptions, FormsAndTheirRequests) {
  const struct {
    std::vector<const char*> args;
    Score score;
    // These follow the order of the checks below: consensus is what --consensus asks for, while
    // strict stands for the picture that --svg=consensus asks for.
    bool table, consensus, first, all, strict;
  } cases[] = {
      {{"--score", "x.nex"}, Score::kAsGiven, false, false, false, false, false},
      {{"--score=ancestors", "x.nex"}, Score::kWithAncestors, false, false, false, false, false},
      {{"--table", "--consensus", "x.nex"}, Score::kOff, true, true, false, false, false},
      {{"--svg", "--svg=all", "--svg=consensus", "x.nex"},
       Score::kOff,
       false,
       false,
       true,
       true,
       true},
      {{"x.nex", "--svg=consensus"}, Score::kOff, false, false, false, false, true},
  };
  for (const auto& c : cases) {
    const ParsedCommandLine p = Parse(c.args);
    ASSERT_EQ(p.action, CommandLineAction::kRun) << p.message;
    // An optional value comes only after '=': the next word is the file.
    EXPECT_EQ(p.options.input, "x.nex");
    const ResultRequests& r = p.options.results;
    EXPECT_EQ(r.score, c.score);
    EXPECT_EQ(r.table, c.table);
    EXPECT_EQ(r.consensus, c.consensus);
    EXPECT_EQ(r.svg_first, c.first);
    EXPECT_EQ(r.svg_all, c.all);
    EXPECT_EQ(r.svg_consensus, c.strict);
  }
}

// Without a value --changes means the first tree, and =ALL shows that the value may be in
// capitals. Both --changes and --fit-test count as requests for a file.
TEST(ResultOptions, ChangesForTheFirstTreeOrEveryTree) {
  const ParsedCommandLine first = Parse({"--changes", "x.nex"});
  ASSERT_EQ(first.action, CommandLineAction::kRun) << first.message;
  EXPECT_TRUE(first.options.results.changes_first);
  EXPECT_FALSE(first.options.results.changes_all);
  EXPECT_TRUE(first.options.results.AnyFile());
  const ParsedCommandLine all = Parse({"--changes=ALL", "x.nex"});
  ASSERT_EQ(all.action, CommandLineAction::kRun) << all.message;
  EXPECT_TRUE(all.options.results.changes_all);
  // Starts with nothing requested, so what is found in it later can come only from the two calls
  // of Add.
  ResultRequests block;
  block.Add(all.options.results);
  EXPECT_TRUE(block.changes_all);
  // --fit-test must have a value and so takes the next word, unlike --changes, after which the
  // next word is the input file.
  const ParsedCommandLine test = Parse({"--fit-test", "100", "x.nex"});
  ASSERT_EQ(test.action, CommandLineAction::kRun) << test.message;
  EXPECT_EQ(test.options.results.fit_test, 100);
  EXPECT_TRUE(test.options.results.AnyFile());
  block.Add(test.options.results);
  EXPECT_EQ(block.fit_test, 100);
}

// The values of --changes: which trees, and which resolution of the
// ambiguous changes; a value it does not take is a usage fault.
TEST(ResultOptions, ChangesResolutions) {
  using R = ChangeResolution;
  // The rows fix how short forms are read: 'a' is all, 'ac' is already acctran, and 'd' is
  // deltran. A resolution without 'all' means the first tree, and the two words may come in either
  // order. Two resolutions together, or a comma with nothing after it, are refused.
  const struct {
    const char* option;
    bool ok, first, all;
    R resolution;
  } cases[] = {
      {"--changes=acctran", true, true, false, R::kAcctran},
      {"--changes=all,acctran", true, false, true, R::kAcctran},
      {"--changes=DELTRAN,all", true, false, true, R::kDeltran},
      {"--changes=a", true, false, true, R::kUnambiguous},
      {"--changes=ac", true, true, false, R::kAcctran},
      {"--changes=d", true, true, false, R::kDeltran},
      {"--changes=acctran,deltran", false, false, false, R::kUnambiguous},
      {"--changes=all,", false, false, false, R::kUnambiguous},
      {"--changes=fitch", false, false, false, R::kUnambiguous},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    const ParsedCommandLine p = Parse({c.option, "x.nex"});
    // Checked in both directions, so a bad value that is accepted fails the test just as a good
    // one that is refused.
    ASSERT_EQ(p.action == CommandLineAction::kRun, c.ok) << p.message;
    // A refused line has no requests to compare; the remaining fields of its row are fillers.
    if (!c.ok) continue;
    EXPECT_EQ(p.options.results.changes_first, c.first);
    EXPECT_EQ(p.options.results.changes_all, c.all);
    EXPECT_EQ(p.options.results.changes_resolution, c.resolution);
  }
}

// An empty value differs from no value: '--score' is accepted, but '--score=' is a fault. Likewise
// --changes means the first tree, yet the word 'first' is not a value it takes.
TEST(ResultOptions, UsageFaults) {
  const struct {
    std::vector<const char*> args;
    const char* message;
  } cases[] = {
      {{"--score=all", "x.nex"}, "bad value 'all' for '--score': nothing, or =ancestors is needed"},
      {{"--score=", "x.nex"}, "bad value '' for '--score': nothing, or =ancestors is needed"},
      {{"--svg=png", "x.nex"},
       "bad value 'png' for '--svg': nothing, =all or =consensus is needed"},
      {{"--table=yes", "x.nex"}, "option '--table' takes no value"},
      {{"--consensus=strict", "x.nex"}, "option '--consensus' takes no value"},
      {{"--fit-test=0", "x.nex"},
       "bad value '0' for '--fit-test': a whole number of at least 1 is needed"},
      {{"--changes=first", "x.nex"},
       "bad value 'first' for '--changes': nothing, =all, =acctran, =deltran or =all with "
       "acctran or deltran after a comma is needed"},
  };
  for (const auto& c : cases) runtest::ExpectUsageFault(c.args, c.message);
}

// --figure takes pdf, png or both; a build without librsvg refuses it
// whatever its value, saying why.
TEST(ResultOptions, FigureFormats) {
  if (!FigureExportAvailable()) {
    // One good and one bad value must give the same message, which shows that the build is checked
    // before the value.
    for (const char* v : {"--figure=pdf", "--figure=jpg"})
      runtest::ExpectUsageFault({v, "x.nex"}, std::string("--figure: ") + kNoFigureExport);
    return;
  }
  const ParsedCommandLine both = Parse({"--figure", "pdf,png", "x.nex"});
  ASSERT_EQ(both.action, CommandLineAction::kRun) << both.message;
  EXPECT_TRUE(both.options.results.figure_pdf && both.options.results.figure_png);
  // With no other picture asked for, the formats need one to go with, so the first tree is drawn;
  // --svg=all below already names the pictures, and FirstPicture is then false.
  EXPECT_TRUE(both.options.results.FirstPicture());
  EXPECT_TRUE(both.options.results.AnyFile());
  const ParsedCommandLine png = Parse({"--figure=PNG", "--svg=all", "x.nex"});
  ASSERT_EQ(png.action, CommandLineAction::kRun) << png.message;
  EXPECT_TRUE(png.options.results.figure_png);
  EXPECT_FALSE(png.options.results.figure_pdf);
  EXPECT_FALSE(png.options.results.FirstPicture());
  for (const char* v : {"--figure=jpg", "--figure=", "--figure=pdf,,png"}) {
    // '--figure=' has 9 characters, so v + 9 points at the value: 'jpg' in the first case and an
    // empty text in the second.
    runtest::ExpectUsageFault({v, "x.nex"}, std::string("bad value '") + (v + 9) +
                                                "' for '--figure': pdf, png or pdf,png is needed");
  }
}

// --svg-size: a page width in pixels, within bounds; alone it draws the
// first tree.
TEST(ResultOptions, SvgSize) {
  const ParsedCommandLine p = Parse({"--svg-size", "1200", "x.nex"});
  ASSERT_EQ(p.action, CommandLineAction::kRun) << p.message;
  EXPECT_EQ(p.options.results.svg_width, 1200);
  EXPECT_TRUE(p.options.results.FirstPicture());
  // 100 is the smallest width taken; with --svg=all the option sets the size and asks for no
  // picture of its own.
  const ParsedCommandLine all = Parse({"--svg-size=100", "--svg=all", "x.nex"});
  ASSERT_EQ(all.action, CommandLineAction::kRun) << all.message;
  EXPECT_EQ(all.options.results.svg_width, 100);
  EXPECT_FALSE(all.options.results.FirstPicture());
  // 99 and 16001 lie just outside the range of 100 to 16000. '-5' and the empty word stand as
  // separate arguments and are still read as the value, so the message names them.
  for (const char* v : {"99", "16001", "-5", "wide", ""}) {
    runtest::ExpectUsageFault({"--svg-size", v, "x.nex"},
                              std::string("bad value '") + v +
                                  "' for '--svg-size': a whole number of pixels from 100 to "
                                  "16000 is needed");
  }
}

// Add merges into the object it is called on: flags set on either side are set afterwards, and one
// that neither side set stays off. The score is no flag, so the lesser request from the command
// line must not lower the block's.
TEST(ResultOptions, CommandLineAddsToTheBlocksRequests) {
  ResultRequests block;
  block.score = Score::kWithAncestors;
  block.svg_first = true;
  ResultRequests line;
  line.score = Score::kAsGiven;
  line.table = true;
  block.Add(line);
  EXPECT_EQ(block.score, Score::kWithAncestors);  // the fuller scoring stays
  EXPECT_TRUE(block.svg_first);
  EXPECT_TRUE(block.table);
  EXPECT_FALSE(block.consensus);
}

}  // namespace
