/*
 * Turns the command-line words into SimOptions and builds the help text. ParseSimOptions matches
 * each value option against a table that gives its kind, range and target, then hands the value to
 * the parser for that kind. Values are stored as the words are read, so after kError or kHelp the
 * options may be partly changed and are only meant for use after kRun. When an option is repeated,
 * the last value wins.
 */
#include "tools/simulate/SimOptions.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace {

bool ParseWhole(const std::string& text, long long lo, long long hi, long long& value) {
  // An empty text would otherwise pass as 0, since strtoll would leave end at the closing null.
  if (text.empty()) return false;
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an old error would make a
  // good number fail.
  errno = 0;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  // Text left after the number is refused, so 12x fails rather than reading as 12. The value is
  // written only on success, here and in the two parsers below.
  if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
  value = v;
  return true;
}

bool ParseSeed(const std::string& text, std::uint64_t& value) {
  // strtoull accepts a minus sign and wraps the result, so -1 would become the largest seed
  // instead of an error.
  if (text.empty() || text[0] == '-' || text[0] == '+') return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return false;
  value = v;
  return true;
}

// Both ends of the range are allowed: 0 and 1 are valid fractions.
bool ParseFraction(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  // The negated comparison also refuses nan.
  if (errno != 0 || *end != '\0' || !(v >= 0.0 && v <= 1.0)) return false;
  value = v;
  return true;
}

// An option that takes a value, and where its value goes.
struct ValueOption {
  const char* name;
  enum Kind { kSeed, kWhole, kFraction, kText } kind;
  // Only kWhole entries use these; the others hold 0, 0.
  long long lo, hi;  // range of a whole number
  // The kind decides the type this is cast back to: std::uint64_t for kSeed, int for kWhole,
  // double for kFraction, std::string for kText. The compiler cannot check the match, so a new
  // table entry must pair them correctly.
  void* target;
};

}  // namespace

SimCommand ParseSimOptions(const std::vector<std::string>& args, SimOptions& options,
                           std::string& error) {
  // Whole numbers are parsed into these copies, which start from the present values so that
  // options not given keep them. They are stored back after the loop.
  int taxa = options.taxa, chars = options.chars, intervals = options.intervals;
  const ValueOption table[] = {
      {"--seed", ValueOption::kSeed, 0, 0, &options.seed},
      {"--taxa", ValueOption::kWhole, 2, kSimMaxTaxa, &taxa},
      {"--chars", ValueOption::kWhole, 1, kSimMaxChars, &chars},
      {"--intervals", ValueOption::kWhole, 1, kSimMaxIntervals, &intervals},
      {"--ordered", ValueOption::kFraction, 0, 0, &options.ordered},
      {"--missing", ValueOption::kFraction, 0, 0, &options.missing},
      {"--polymorphic", ValueOption::kFraction, 0, 0, &options.polymorphic},
      {"--uncertain", ValueOption::kFraction, 0, 0, &options.uncertain},
      {"--ancestors", ValueOption::kFraction, 0, 0, &options.ancestors},
      {"--morvakine", ValueOption::kText, 0, 0, &options.settings},
      {"-o", ValueOption::kText, 0, 0, &options.output},
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string word = args[i];
    // Help wins over anything that follows it, but a bad word before it has already ended the loop
    // with an error.
    if (word == "--help" || word == "-h") return SimCommand::kHelp;
    if (word == "--no-strat") {
      options.strat = false;
      continue;
    }
    if (word == "--true-tree") {
      options.true_tree = true;
      continue;
    }
    // Values come as the next word or after '=' in the same word.
    std::string value;
    bool inline_value = false;
    const std::size_t eq = word.find('=');
    // Only words starting with two dashes are split, so -o takes its file as the next word. The
    // split is at the first '=', so --morvakine=MAXTREES=100 gives the value MAXTREES=100.
    if (word.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = word.substr(eq + 1);
      word = word.substr(0, eq);
      inline_value = true;
    }
    const ValueOption* option = nullptr;
    for (const ValueOption& o : table) {
      if (word == o.name) option = &o;
    }
    if (option == nullptr) {
      // Quotes args[i] because word may have lost its '=' part by now.
      error = "unknown option '" + args[i] + "' (see --help)";
      return SimCommand::kError;
    }
    if (!inline_value) {
      if (i + 1 >= args.size()) {
        error = "option " + word + " needs a value";
        return SimCommand::kError;
      }
      // The next word is taken whatever it looks like, and moving i on keeps it from being read as
      // an option. In --seed --taxa, the word --taxa becomes the seed's value and is refused by
      // ParseSeed.
      value = args[++i];
    }
    bool ok = true;
    switch (option->kind) {
      case ValueOption::kSeed:
        ok = ParseSeed(value, *static_cast<std::uint64_t*>(option->target));
        if (!ok) {
          error = "option " + word + " takes a whole number of 0 or more, not '" + value + "'";
          return SimCommand::kError;
        }
        break;
      case ValueOption::kWhole: {
        long long v = 0;
        ok = ParseWhole(value, option->lo, option->hi, v);
        // The cast to int loses nothing, as v lies within the table's limits, at most 100000.
        if (ok) *static_cast<int*>(option->target) = static_cast<int>(v);
        if (!ok) {
          error = "option " + word + " takes a whole number from " + std::to_string(option->lo) +
                  " to " + std::to_string(option->hi) + ", not '" + value + "'";
          return SimCommand::kError;
        }
        break;
      }
      case ValueOption::kFraction:
        ok = ParseFraction(value, *static_cast<double*>(option->target));
        if (!ok) {
          error = "option " + word + " takes a fraction from 0 to 1, not '" + value + "'";
          return SimCommand::kError;
        }
        break;
      case ValueOption::kText:
        *static_cast<std::string*>(option->target) = value;
        // Recorded apart from the text, so that an empty value still counts as given.
        if (word == "--morvakine") options.has_settings = true;
        break;
    }
  }
  options.taxa = taxa;
  options.chars = chars;
  options.intervals = intervals;
  // Each cell is missing, polymorphic, uncertain or plain, never two of them.
  if (options.missing + options.polymorphic + options.uncertain > 1.0 + 1e-9) {
    // The sum is checked after the loop because the three options may come in any order. The
    // margin of 1e-9 lets shares meant to add up to exactly 1 pass despite rounding.
    error = "--missing, --polymorphic and --uncertain add up to more than 1";
    return SimCommand::kError;
  }
  return SimCommand::kRun;
}

std::string SimHelpText() {
  std::ostringstream out;
  // The limits are streamed from the constants the parser uses, but the defaults in brackets are
  // typed by hand and must be kept equal to the initial values in SimOptions.
  out << "Usage: morvakine-simulate [options]\n"
         "\n"
         "Writes a simulated NEXUS data set for MorvaKine: taxa evolved along a random\n"
         "rooted tree in time, some of them sampled as ancestors of others, with\n"
         "morphological characters and a stratigraphic character giving each taxon's\n"
         "first and last interval. The output depends only on the options: the same\n"
         "seed gives the same file.\n"
         "\n"
         "Options (defaults in brackets):\n"
         "  --seed N          seed of the simulation [1]\n"
         "  --taxa N          number of taxa, 2 to "
      << kSimMaxTaxa
      << " [20]\n"
         "  --chars N         number of morphological characters, 1 to "
      << kSimMaxChars
      << " [30];\n"
         "                    the stratigraphic character comes on top, as the last one\n"
         "  --intervals N     number of time intervals, 1 to "
      << kSimMaxIntervals
      << " [10]; interval 0 is the oldest\n"
         "  --ordered F       fraction of ordered characters [0.2]\n"
         "  --missing F       fraction of morphological cells written as ? [0.05]\n"
         "  --polymorphic F   fraction of cells written as a polymorphic group (ab) [0]\n"
         "  --uncertain F     fraction of cells written as an uncertain group {ab} [0]\n"
         "  --ancestors F     fraction of taxa sampled as ancestors of others [0.1]\n"
         "  --no-strat        write no stratigraphic character\n"
         "  --morvakine TEXT  write a MORVAKINE block holding the commands of TEXT, for\n"
         "                    example \"MAXTREES=100; SEARCHREPS=5;\"; each command is\n"
         "                    written as given, on a line of its own\n"
         "  --true-tree       write a TREES block holding the tree the data evolved on\n"
         "                    (ancestors written as (clade)tip)\n"
         "  -o FILE           write to FILE instead of standard output\n"
         "  -h, --help        show this text\n"
         "\n"
         "Fractions are numbers from 0 to 1; an option's value may also follow an '='\n"
         "(--taxa=40). Ordered characters have 3 to 6 states, unordered ones 2 to 6.\n"
         "The TREES block comes before the MORVAKINE block, so a STARTTREES command in\n"
         "TEXT starts the search from the true tree.\n";
  return out.str();
}
