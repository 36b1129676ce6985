/*
 * Checks how an argument list becomes an action with options or a usage message, how duration text
 * becomes seconds, what the help text holds, and which lines a quiet run lets through. The parsing
 * tests hand short argument lists to Parse and look at the action first, since the options matter
 * for a run and the message for a fault. The duration and fault tests walk tables with one case
 * per row. The filter tests write a transcript to a stream laid over the filter and compare what
 * reached the string behind it.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "RunTestUtil.h"
#include "run/CommandLine.h"
#include "run/QuietOutput.h"

namespace {

using runtest::Parse;

// An empty argument list is no usage fault, although options without a file are: '--seed 3' alone
// gives 'no NEXUS file given'.
TEST(ParseCommandLine, NoArgumentsIsTheInteractiveRun) {
  EXPECT_EQ(Parse({}).action, CommandLineAction::kInteractive);
}

// One long command line mixes '--name=value' with '--name value' and ends with the input file, so
// a value taken wrongly would upset the words after it.
TEST(ParseCommandLine, BothValueFormsAndEveryOption) {
  const ParsedCommandLine p = Parse({"--seed=7",         "--reps",     "3",
                                     "--max-trees=50",   "--outgroup", "A b",
                                     "--outgroup=C",     "--anc-type", "exhaustive",
                                     "--time-limit=90m", "--out",      "res/run",
                                     "--quiet",          "--threads",  "8",
                                     "--trees",          "ape.tre",    "--independent-replicates",
                                     "--jobs=4",         "--swap",     "tbr",
                                     "data.nex"});
  // --hits and --fuse are parsed on their own because both are refused beside
  // --independent-replicates, which the long line carries.
  EXPECT_EQ(Parse({"--hits", "3", "data.nex"}).options.hits, 3);
  EXPECT_EQ(Parse({"--ratchet=20", "data.nex"}).options.ratchet, 20);
  EXPECT_TRUE(Parse({"--fuse", "data.nex"}).options.fuse);
  EXPECT_FALSE(Parse({"data.nex"}).options.fuse);
  ASSERT_EQ(p.action, CommandLineAction::kRun) << p.message;
  const CommandLineOptions& o = p.options;
  EXPECT_EQ(o.input, "data.nex");
  EXPECT_EQ(o.seed, 7);
  EXPECT_EQ(o.reps, 3);
  EXPECT_EQ(o.max_trees, 50);
  // A repeated --outgroup adds a name in the order given, and a blank inside one argument stays
  // part of the name.
  EXPECT_EQ(o.outgroup, (std::vector<std::string>{"A b", "C"}));
  EXPECT_EQ(o.anc_heuristic, false);
  // 90 minutes of 60 seconds make 5400.
  EXPECT_EQ(o.time_limit_seconds, 5400.0);
  EXPECT_EQ(o.out_prefix, "res/run");
  EXPECT_TRUE(o.quiet);
  EXPECT_EQ(o.threads, 8);
  EXPECT_EQ(o.trees_file, "ape.tre");
  EXPECT_TRUE(o.independent_replicates);
  // A job count is accepted here because the line also has --independent-replicates; with an
  // ordinary search it is a usage fault.
  EXPECT_EQ(o.jobs, 4);
  // The swap method is kept as one letter, 'T' for tbr and 'S' for spr, with 0 for not given.
  EXPECT_EQ(o.swap, 'T');
  EXPECT_EQ(Parse({"--swap=spr", "data.nex"}).options.swap, 'S');
  // Unset settings stay unset, so the file's own values are kept.
  const ParsedCommandLine bare = Parse({"data.nex"});
  EXPECT_FALSE(bare.options.seed || bare.options.reps || bare.options.max_trees ||
               bare.options.anc_heuristic);
  EXPECT_EQ(bare.options.threads, 0);  // not given: the machine's cores
  EXPECT_EQ(bare.options.jobs, 0);     // the same
  EXPECT_EQ(bare.options.swap, 0);
}

TEST(ParseCommandLine, FileNamesAfterTheOptionsEnd) {
  // After '--' a word with leading dashes is a file name; without it, '--odd.nex' would be taken
  // for an option.
  const ParsedCommandLine p = Parse({"--", "--odd.nex"});
  ASSERT_EQ(p.action, CommandLineAction::kRun);
  EXPECT_EQ(p.options.input, "--odd.nex");
  // A lone '-' counts as a file name, while '-q' is an unknown option.
  EXPECT_EQ(Parse({"-"}).options.input, "-");
}

TEST(ParseCommandLine, HelpAndVersionWhereTheyStand) {
  EXPECT_EQ(Parse({"--help"}).action, CommandLineAction::kHelp);
  EXPECT_EQ(Parse({"data.nex", "--version"}).action, CommandLineAction::kVersion);
  // A fault before them is reported first.
  EXPECT_EQ(Parse({"--bogus", "--help"}).action, CommandLineAction::kUsageError);
}

// Each row pairs an argument list with the exact message expected. Values are checked for range as
// well as form: 99999999999 is above 2147483647, the largest 32-bit int, and is refused in the
// same words as 'abc'. Case matters for --swap, so TBR fails. The time scale file is opened during
// parsing, hence a path that cannot be opened is a usage fault too.
TEST(ParseCommandLine, UsageFaults) {
  const struct {
    std::vector<const char*> args;
    const char* message;
  } cases[] = {
      {{"--bogus", "x.nex"}, "unknown option '--bogus'"},
      {{"-q", "x.nex"}, "unknown option '-q'"},
      {{"--seed"}, "option '--seed' needs a value (a whole number)"},
      {{"--seed=abc", "x.nex"}, "bad value 'abc' for '--seed': a whole number is needed"},
      {{"--reps=-1", "x.nex"}, "bad value '-1' for '--reps': a whole number is needed"},
      {{"--reps=99999999999", "x.nex"},
       "bad value '99999999999' for '--reps': a whole number is needed"},
      {{"--max-trees=1", "x.nex"},
       "bad value '1' for '--max-trees': a whole number of at least 2 is needed"},
      {{"--anc-type=full", "x.nex"},
       "bad value 'full' for '--anc-type': exhaustive or heuristic is needed"},
      {{"--swap=TBR", "x.nex"}, "bad value 'TBR' for '--swap': tbr or spr is needed"},
      {{"--hits=0", "x.nex"}, "bad value '0' for '--hits': a whole number of at least 1 is needed"},
      {{"--ratchet=0", "x.nex"},
       "bad value '0' for '--ratchet': a whole number of at least 1 is needed"},
      // Independent replicates do not know each other's debts.
      {{"--hits=2", "--independent-replicates", "x.nex"},
       "--hits cannot be used with --independent-replicates"},
      // Nor have they stored trees to fuse with.
      {{"--fuse", "--independent-replicates", "x.nex"},
       "--fuse cannot be used with --independent-replicates"},
      {{"--fuse=yes", "x.nex"}, "option '--fuse' takes no value"},
      {{"--time-limit=soon", "x.nex"},
       "bad value 'soon' for '--time-limit': a duration such as 3600, 90m, 2h or 1h30m is needed"},
      {{"--threads=0", "x.nex"},
       "bad value '0' for '--threads': a whole number of at least 1 is needed"},
      {{"--jobs=0", "--independent-replicates", "x.nex"},
       "bad value '0' for '--jobs': a whole number of at least 1 is needed"},
      // An ordinary search's replicates follow one another (pseudo-replicates
      // and decay searches do not).
      {{"--jobs", "2", "x.nex"},
       "--jobs needs --independent-replicates (or --bootstrap, --jackknife or --decay)"},
      {{"--bootstrap=0", "x.nex"},
       "bad value '0' for '--bootstrap': a whole number from 1 to 1000000 is needed"},
      {{"--jackknife", "1e3", "x.nex"},
       "bad value '1e3' for '--jackknife': a whole number from 1 to 1000000 is needed"},
      {{"--bootstrap", "10", "--jackknife", "10", "x.nex"},
       "--bootstrap and --jackknife cannot be given together"},
      {{"--outgroup=", "x.nex"}, "bad value '' for '--outgroup': a taxon name is needed"},
      {{"--trees=", "x.nex"}, "bad value '' for '--trees': a file name is needed"},
      {{"x.nex", "--trees"}, "option '--trees' needs a value (a file name)"},
      {{"--quiet=yes", "x.nex"}, "option '--quiet' takes no value"},
      {{"--timescale=/nonexistent/scale.tsv", "x.nex"},
       "bad value '/nonexistent/scale.tsv' for '--timescale': a time scale file (interval, name, "
       "base age, top age; tab-separated) is needed (it cannot be opened)"},
      {{"--seed", "3"}, "no NEXUS file given"},
      {{"a.nex", "b.nex"}, "only one NEXUS file can be given ('b.nex' is a second)"},
  };
  for (const auto& c : cases) runtest::ExpectUsageFault(c.args, c.message);
}

// Parts are added up, larger units first and each unit once: 2d12h is 172800 + 43200 = 216000. So
// 30m1h and 1h1h are refused, and so is 1h30, whose last number lacks a unit, though a lone 45
// means seconds. Zero is refused, and so is 1e-400, which is too small for a double. At the top,
// 366d (31622400 seconds) passes and 367d does not, so 1e9 seconds is too long as well.
TEST(ParseDuration, SecondsAndUnits) {
  // Fractions of a second count: a limit below a second is not taken as
  // one, and a tiny one (1e-9) is a limit, not none.
  const struct {
    const char* text;
    bool ok;
    // Compared when ok is true; the 0 in the refused rows is a filler.
    double seconds;
  } cases[] = {{"45", true, 45},        {"45s", true, 45},        {"90m", true, 5400},
               {"2h", true, 7200},      {"1.5h", true, 5400},     {"1d", true, 86400},
               {"0.2", true, 0.2},      {"366d", true, 31622400}, {"0.25s", true, 0.25},
               {"1e-9", true, 1e-9},    {"0", false, 0},          {"0.0", false, 0},
               {"367d", false, 0},      {"", false, 0},           {"-5", false, 0},
               {"5x", false, 0},        {"h", false, 0},          {"5 m", false, 0},
               {"1e9", false, 0},       {"nan", false, 0},        {"1e-400", false, 0},
               {"1h30m", true, 5400},   {"23h30m", true, 84600},  {"2d12h", true, 216000},
               {"1m30.5s", true, 90.5}, {"1h30", false, 0},       {"30m1h", false, 0},
               {"1h1h", false, 0},      {"1h 30m", false, 0},     {"1hm", false, 0}};
  for (const auto& c : cases) {
    // Set afresh for each row, so that a value left by an earlier row cannot pass for this one's
    // result.
    double s = 0;
    EXPECT_EQ(ParseDuration(c.text, s), c.ok) << c.text;
    if (c.ok) {
      // Compared within a few units in the last place, as scaling and adding fractions may round.
      EXPECT_DOUBLE_EQ(s, c.seconds) << c.text;
    }
  }
}

TEST(PrintHelp, EveryOptionIsListedWithinEightyColumns) {
  std::ostringstream out;
  PrintHelp(out);
  const std::string text = out.str();
  // Options that take a value are looked for with their placeholder: a bare '--out' would also be
  // found inside '--outgroup NAME'.
  for (const char* name :
       {"--seed N", "--reps N", "--max-trees N", "--outgroup NAME", "--anc-type TYPE",
        "--swap MOVES", "--hits K", "--ratchet N", "--fuse", "--time-limit DURATION", "--threads N",
        "--jobs N", "--out PREFIX", "--quiet", "--help", "--version", "Exit status"}) {
    EXPECT_NE(text.find(name), std::string::npos) << name;
  }
  // getline drops the line end, so the limit of 79 applies to the text of a line alone.
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) EXPECT_LE(line.size(), 79u) << line;
}

// What a quiet run keeps of a transcript: replicate lines, the line of a
// resumed run, warnings and errors, and everything from the island table on.
TEST(QuietLineFilter, KeepsReplicatesWarningsAndTheEnd) {
  std::ostringstream sink;
  {
    // The stream borrows the filter and does not own it. Being declared later, it is destroyed
    // first, and both are gone before the sink is compared, so the result includes the last line,
    // which has no line end.
    QuietLineFilter filter(sink.rdbuf());
    std::ostream out(&filter);
    // The flushes split one line in the middle: 'Swapping Tree 1 of 1' and the '*** Found' text
    // after it form a single line, which must be dropped whole. The stars alone do not save a
    // line: the warnings kept here have a tab after '***', while the search's own notes have a
    // blank there and go.
    out << "\n\t|  MorvaKine v0.3.5a  |\n"
           "\tReading TAXA Block...\n"
           "\t\t***\tMAXTREES below 2 leaves no room\n"
           "\t\t\tRequested outgroup \"X\" not found in matrix\n"
           "\t\t\t\tthe taxon names closest to it: Y; Z\n"
           "\n\n***********************************************\n"
           "Beginning Heuristic Search (2 RandSeqAdd reps)\n"
           "\nAddSeqRep 1 of 2\t0 optimal trees\t5 total debt\n"
           "\tResumed from the checkpoint 'x.ckpt' after replicate 1 of 2\n"
        << std::flush << "\tSwapping Tree 1 of 1" << std::flush
        << "\t*** Found a previous optimal cladogram\n"
           "\t*** Unoptimal Island found with 2 trees of length 6\n"
           "\t*** Random Addition Topology was identical to one previously found\n"
           "\n\t***\tSearch stopped by the time limit with 1 of 2 replicates complete\n"
           "\n\tIsland\tDebt\tNTrees(NTops)\tFirst-Last\tTimes Hit\n"
           "         1     5             1(1)          1         1\n"
           "\n\tOptimal trees written to file...\n\tx_trees_MorvaKine.nex\n"
           "\n\n Total Run-time:\t1 seconds";
  }
  // Blank lines before the island table are dropped, even the one just above it; after the table's
  // heading they are kept.
  EXPECT_EQ(sink.str(),
            "\t\t***\tMAXTREES below 2 leaves no room\n"
            "\t\t\tRequested outgroup \"X\" not found in matrix\n"
            "\t\t\t\tthe taxon names closest to it: Y; Z\n"
            "AddSeqRep 1 of 2\t0 optimal trees\t5 total debt\n"
            "\tResumed from the checkpoint 'x.ckpt' after replicate 1 of 2\n"
            "\t***\tSearch stopped by the time limit with 1 of 2 replicates complete\n"
            "\tIsland\tDebt\tNTrees(NTops)\tFirst-Last\tTimes Hit\n"
            "         1     5             1(1)          1         1\n"
            "\n\tOptimal trees written to file...\n\tx_trees_MorvaKine.nex\n"
            "\n\n Total Run-time:\t1 seconds");
}

// A run that scores given trees has the score table as its result: the
// quiet run keeps it, and what follows it.
TEST(QuietLineFilter, KeepsTheScoreTable) {
  std::ostringstream sink;
  {
    QuietLineFilter filter(sink.rdbuf());
    std::ostream out(&filter);
    // The heading that starts with 'Tree' and 'Total Debt' opens the kept part here, as the island
    // heading does after a search; the announcement of the scoring before it is dropped.
    out << "\tReading TREES Block...\n"
           "\n\tScoring the 1 trees of the TREES block as given (no search)\n"
           "\n\tTree\tTotal Debt\tMorph Debt\tStrat Debt\n"
           "\t1\t29\t24\t5\n"
           "\n\tOptimal trees written to file...\n";
  }
  EXPECT_EQ(sink.str(),
            "\tTree\tTotal Debt\tMorph Debt\tStrat Debt\n\t1\t29\t24\t5\n"
            "\n\tOptimal trees written to file...\n");
}

}  // namespace
