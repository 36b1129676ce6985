#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "run/CommandLine.h"
#include "run/QuietOutput.h"

namespace {

ParsedCommandLine Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "morvakine");
  return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(ParseCommandLine, NoArgumentsIsTheInteractiveRun) {
  EXPECT_EQ(Parse({}).action, CommandLineAction::kInteractive);
}

TEST(ParseCommandLine, BothValueFormsAndEveryOption) {
  const ParsedCommandLine p =
      Parse({"--seed=7", "--reps", "3", "--max-trees=50", "--outgroup", "A b", "--outgroup=C",
             "--anc-type", "exhaustive", "--time-limit=90m", "--out", "res/run", "--quiet",
             "--threads", "8", "--independent-replicates", "--jobs=4", "data.nex"});
  ASSERT_EQ(p.action, CommandLineAction::kRun) << p.message;
  const CommandLineOptions& o = p.options;
  EXPECT_EQ(o.input, "data.nex");
  EXPECT_EQ(o.seed, 7);
  EXPECT_EQ(o.reps, 3);
  EXPECT_EQ(o.max_trees, 50);
  EXPECT_EQ(o.outgroup, (std::vector<std::string>{"A b", "C"}));
  EXPECT_EQ(o.anc_heuristic, false);
  EXPECT_EQ(o.time_limit_seconds, 5400u);
  EXPECT_EQ(o.out_prefix, "res/run");
  EXPECT_TRUE(o.quiet);
  EXPECT_EQ(o.threads, 8);
  EXPECT_TRUE(o.independent_replicates);
  EXPECT_EQ(o.jobs, 4);
  // Unset settings stay unset, so the file's own values are kept.
  const ParsedCommandLine bare = Parse({"data.nex"});
  EXPECT_FALSE(bare.options.seed || bare.options.reps || bare.options.max_trees ||
               bare.options.anc_heuristic);
  EXPECT_EQ(bare.options.threads, 0);  // not given: the machine's cores
  EXPECT_EQ(bare.options.jobs, 0);     // the same
}

TEST(ParseCommandLine, FileNamesAfterTheOptionsEnd) {
  const ParsedCommandLine p = Parse({"--", "--odd.nex"});
  ASSERT_EQ(p.action, CommandLineAction::kRun);
  EXPECT_EQ(p.options.input, "--odd.nex");
  EXPECT_EQ(Parse({"-"}).options.input, "-");
}

TEST(ParseCommandLine, HelpAndVersionWhereTheyStand) {
  EXPECT_EQ(Parse({"--help"}).action, CommandLineAction::kHelp);
  EXPECT_EQ(Parse({"data.nex", "--version"}).action, CommandLineAction::kVersion);
  // A fault before them is reported first.
  EXPECT_EQ(Parse({"--bogus", "--help"}).action, CommandLineAction::kUsageError);
}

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
      {{"--time-limit=soon", "x.nex"},
       "bad value 'soon' for '--time-limit': a duration such as 3600, 90m or 2h is needed"},
      {{"--threads=0", "x.nex"},
       "bad value '0' for '--threads': a whole number of at least 1 is needed"},
      {{"--jobs=0", "--independent-replicates", "x.nex"},
       "bad value '0' for '--jobs': a whole number of at least 1 is needed"},
      // An ordinary search's replicates follow one another.
      {{"--jobs", "2", "x.nex"}, "--jobs needs --independent-replicates"},
      {{"--outgroup=", "x.nex"}, "bad value '' for '--outgroup': a taxon name is needed"},
      {{"--quiet=yes", "x.nex"}, "option '--quiet' takes no value"},
      {{"--seed", "3"}, "no NEXUS file given"},
      {{"a.nex", "b.nex"}, "only one NEXUS file can be given ('b.nex' is a second)"},
  };
  for (const auto& c : cases) {
    const ParsedCommandLine p = Parse(c.args);
    EXPECT_EQ(p.action, CommandLineAction::kUsageError) << c.message;
    EXPECT_EQ(p.message, c.message);
    EXPECT_EQ(p.message.find('\n'), std::string::npos);
  }
}

TEST(ParseDuration, SecondsAndUnits) {
  const struct {
    const char* text;
    bool ok;
    unsigned int seconds;
  } cases[] = {
      {"45", true, 45},     {"45s", true, 45},   {"90m", true, 5400}, {"2h", true, 7200},
      {"1.5h", true, 5400}, {"1d", true, 86400}, {"0.2", true, 1},    {"366d", true, 31622400},
      {"0", false, 0},      {"367d", false, 0},  {"", false, 0},      {"-5", false, 0},
      {"5x", false, 0},     {"h", false, 0},     {"5 m", false, 0},   {"1e9", false, 0}};
  for (const auto& c : cases) {
    unsigned int s = 0;
    EXPECT_EQ(ParseDuration(c.text, s), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(s, c.seconds) << c.text;
    }
  }
}

TEST(PrintHelp, EveryOptionIsListedWithinEightyColumns) {
  std::ostringstream out;
  PrintHelp(out);
  const std::string text = out.str();
  for (const char* name : {"--seed N", "--reps N", "--max-trees N", "--outgroup NAME",
                           "--anc-type TYPE", "--time-limit DURATION", "--threads N", "--jobs N",
                           "--out PREFIX", "--quiet", "--help", "--version", "Exit status"}) {
    EXPECT_NE(text.find(name), std::string::npos) << name;
  }
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) EXPECT_LE(line.size(), 79u) << line;
}

// What a quiet run keeps of a transcript: replicate lines, warnings and
// errors, and everything from the island table on.
TEST(QuietLineFilter, KeepsReplicatesWarningsAndTheEnd) {
  std::ostringstream sink;
  {
    QuietLineFilter filter(sink.rdbuf());
    std::ostream out(&filter);
    out << "\n\t|  MorvaKine v0.3.5a  |\n"
           "\tReading TAXA Block...\n"
           "\t\t***\tMAXTREES below 2 leaves no room\n"
           "\t\t\tRequested outgroup \"X\" not found in matrix\n"
           "\n\n***********************************************\n"
           "Beginning Heuristic Search (2 RandSeqAdd reps)\n"
           "\nAddSeqRep 1 of 2\t0 optimal trees\t5 total debt\n"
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
  EXPECT_EQ(sink.str(),
            "\t\t***\tMAXTREES below 2 leaves no room\n"
            "\t\t\tRequested outgroup \"X\" not found in matrix\n"
            "AddSeqRep 1 of 2\t0 optimal trees\t5 total debt\n"
            "\t***\tSearch stopped by the time limit with 1 of 2 replicates complete\n"
            "\tIsland\tDebt\tNTrees(NTops)\tFirst-Last\tTimes Hit\n"
            "         1     5             1(1)          1         1\n"
            "\n\tOptimal trees written to file...\n\tx_trees_MorvaKine.nex\n"
            "\n\n Total Run-time:\t1 seconds");
}

}  // namespace
