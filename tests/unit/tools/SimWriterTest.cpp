/*
 * Checks the text side of the simulator: its formatting helpers, the layout of a whole generated
 * file and the parsing of its options. Helpers are compared with exact strings, while the file is
 * only searched for the places that matter to a reader, so its other wording can change without
 * failing a test. Generate keeps the file in memory, and options a test does not set keep their
 * defaults.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tools/simulate/SimNexusWriter.h"
#include "tools/simulate/SimOptions.h"
#include "tools/simulate/Simulate.h"

namespace {

TEST(SimWriter, SymbolsLabelsListsAndRanges) {
  const std::pair<int, char> symbols[] = {{0, '0'},  {9, '9'},  {10, 'A'}, {17, 'H'},
                                          {18, 'J'}, {22, 'N'}, {23, 'P'}, {33, 'Z'}};
  for (const auto& [s, symbol] : symbols) EXPECT_EQ(StateSymbol(s), symbol) << s;

  // Numbers are padded to three digits, which is enough because 1000 taxa are refused.
  EXPECT_EQ(TaxonLabel(1), "Taxon_001");
  EXPECT_EQ(TaxonLabel(999), "Taxon_999");

  // A run is shortened from two numbers on, so 4 and 5 become 4-5, while a number without
  // neighbours stands alone.
  const std::pair<std::vector<int>, const char*> lists[] = {
      {{}, ""}, {{4}, "4"}, {{1, 2, 3, 5}, "1-3 5"}, {{2, 4, 5, 9, 10, 11}, "2 4-5 9-11"}};
  for (const auto& [numbers, text] : lists) EXPECT_EQ(CompactList(numbers), text);

  EXPECT_EQ(RangeCell(7, 7), "7");
  // Only the two ends are written, as symbols with nothing between them: {36} means 3 to 6, not
  // thirty-six.
  EXPECT_EQ(RangeCell(3, 6), "{36}");
  EXPECT_EQ(RangeCell(0, 33), "{0Z}");
  EXPECT_EQ(RangeCell(-1, -1), "?");
}

TEST(SimWriter, SettingsCommandsAreSplitAndTrimmed) {
  const std::vector<std::string> three = {"MAXTREES=100", "SEARCHREPS=5", "SEED=3"};
  EXPECT_EQ(SplitSettings("MAXTREES=100; SEARCHREPS=5; SEED=3;"), three);
  // Empty commands and space around a command, line breaks included, are dropped, and the last one
  // needs no semicolon.
  EXPECT_EQ(SplitSettings(" MAXTREES=100 ;;\n SEARCHREPS=5;SEED=3"), three);
  EXPECT_TRUE(SplitSettings(" ; ").empty());
}

std::string Generate(const SimOptions& options) {
  std::ostringstream out;
  WriteSimulatedData(options, out);
  return out.str();
}

TEST(SimWriter, OutputDependsOnlyOnTheOptions) {
  SimOptions options;
  options.taxa = 30;
  options.polymorphic = 0.05;
  options.true_tree = true;
  const std::string first = Generate(options);
  // A second call in the same process would differ if any generator state outlived the first one.
  EXPECT_EQ(Generate(options), first);
  // This holds only as long as the default seed is not 2.
  options.seed = 2;
  EXPECT_NE(Generate(options), first);
}

TEST(SimWriter, FileLayoutKeepsTheReadersConstraints) {
  SimOptions options;
  options.taxa = 12;
  options.chars = 8;
  // A quarter of 8 characters is 2, so both the unordered and the ordered list have members and
  // appear in the type set.
  options.ordered = 0.25;
  options.true_tree = true;
  options.has_settings = true;
  options.settings = "MAXTREES=100; STARTTREES;";
  const std::string text = Generate(options);
  // Counts are the first '=' of their blocks.
  const std::size_t chars = text.find("BEGIN CHARACTERS;");
  ASSERT_NE(chars, std::string::npos);
  // Adding 5, the length of NCHAR, gives the place of its '='. The count is 9 because the dates
  // follow the 8 simulated characters.
  EXPECT_EQ(text.find('=', chars), text.find("NCHAR=9;", chars) + 5);
  const std::size_t taxa = text.find("BEGIN TAXA;");
  EXPECT_EQ(text.find('=', taxa), text.find("NTAX=12;", taxa) + 4);
  // The matrix ends with ';' alone on its line, the type set is one line
  // with the dates last, and the trees come before the settings.
  EXPECT_NE(text.find("\n;\nEND;"), std::string::npos);
  const std::size_t typeset = text.find("TYPESET * UNTITLED = unord: ");
  ASSERT_NE(typeset, std::string::npos);
  // Cutting out the one line makes sure that the checks below cannot be met by text further down.
  const std::string line = text.substr(typeset, text.find('\n', typeset) - typeset);
  EXPECT_NE(line.find(", ord: "), std::string::npos);
  // This 9 is the length of the expected text; that it equals the character number is chance.
  EXPECT_EQ(line.substr(line.size() - 9), "strat: 9;");
  EXPECT_LT(text.find("BEGIN TREES;"), text.find("BEGIN MORVAKINE;"));
  EXPECT_NE(text.find("BEGIN MORVAKINE;\n\tMAXTREES=100;\n\tSTARTTREES;\nEND;"), std::string::npos);
  EXPECT_NE(text.find("TREE true_tree = [&R] ("), std::string::npos);
}

TEST(SimOptions, ParsesValuesAndRefusesBadOnes) {
  SimOptions options;
  std::string error;
  // Values are given both as the next argument and after '=', mixed with flags that take none, so
  // a flag must not swallow what follows it.
  ASSERT_EQ(ParseSimOptions({"--seed",      "7",
                             "--taxa=40",   "--chars",
                             "2000",        "--intervals",
                             "34",          "--ordered",
                             "0.5",         "--missing",
                             "0.1",         "--polymorphic",
                             "0.2",         "--uncertain=0.3",
                             "--ancestors", "1",
                             "--no-strat",  "--true-tree",
                             "--morvakine", "SEARCHREPS=5;",
                             "-o",          "out.nex"},
                            options, error),
            SimCommand::kRun)
      << error;
  EXPECT_EQ(options.seed, 7u);
  EXPECT_EQ(options.taxa, 40);
  EXPECT_EQ(options.chars, 2000);
  EXPECT_EQ(options.intervals, 34);
  EXPECT_DOUBLE_EQ(options.ordered, 0.5);
  EXPECT_DOUBLE_EQ(options.uncertain, 0.3);
  EXPECT_DOUBLE_EQ(options.ancestors, 1.0);
  EXPECT_FALSE(options.strat);
  EXPECT_TRUE(options.true_tree);
  EXPECT_TRUE(options.has_settings);
  EXPECT_EQ(options.settings, "SEARCHREPS=5;");
  EXPECT_EQ(options.output, "out.nex");

  // Most of these lie just outside a limit or are not whole numbers. "nan" needs its own care, as
  // it is neither below 0 nor above 1, and in the last entry each share is valid but the two add
  // up to 1.1.
  const std::vector<std::vector<std::string>> bad = {
      {"--taxa", "1"},        {"--taxa", "1000"},
      {"--taxa", "12x"},      {"--chars", "0"},
      {"--intervals", "35"},  {"--intervals", "0"},
      {"--ordered", "1.5"},   {"--missing", "-0.1"},
      {"--ancestors", "nan"}, {"--seed", "-3"},
      {"--seed", "x"},        {"--taxa"},
      {"--frobnicate"},       {"--missing", "0.6", "--uncertain", "0.5"},
  };
  for (const auto& args : bad) {
    SimOptions o;
    std::string message;
    EXPECT_EQ(ParseSimOptions(args, o, message), SimCommand::kError) << args[0];
    EXPECT_FALSE(message.empty());
  }
  SimOptions o;
  // Help wins over a run even after a valid option.
  EXPECT_EQ(ParseSimOptions({"--taxa", "5", "--help"}, o, error), SimCommand::kHelp);
}

}  // namespace
