/*
 * Turns the program's arguments into a ParsedCommandLine and prints the help and version texts.
 * One table, kOptions, drives both parsing and help: ParseCommandLine splits an argument into name
 * and value, finds its row and calls the row's function, which checks the value and stores it in
 * CommandLineOptions. A function that returns false ends the parse with a usage error, worded from
 * the row and from any reason left in the options. Rules between options are checked after the
 * last argument, since options may come in any order. The parser prints nothing itself: the
 * outcome goes back to the caller as an action, a message and the options.
 */
#include "run/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "output/FigureExport.h"
#include "util/ProgramVersion.h"

namespace {

// 366 days, 31622400 seconds. ParseDuration applies this bound, so it limits --checkpoint-interval
// as well as --time-limit; the bound itself is still accepted.
const double kLongestTimeLimit = 366.0 * 24 * 3600;
// Column where the help text of each option starts.
const size_t kHelpColumn = 24;

// A whole number from 0 to INT_MAX written alone.
bool ParseCount(const char* text, int& n) {
  // strtol would take a leading sign, so "+5" has to be refused before it. strtol also skips
  // leading blanks; a negative number behind them passes this line and is caught by v < 0 below.
  if (*text == '\0' || *text == '-' || *text == '+') return false;
  // strtol sets errno on overflow but never clears it, so a value left by an earlier call would
  // look like a failure here.
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  // The test of *end refuses trailing text ("12x") and also text without digits, where end stays
  // at the start. Where long has 64 bits, 3000000000 converts without an error and only the
  // INT_MAX test stops it; where long has 32 bits, errno does.
  if (errno != 0 || *end != '\0' || v < 0 || v > INT_MAX) return false;
  n = static_cast<int>(v);
  return true;
}

using Apply = bool (*)(CommandLineOptions& options, const char* value);

// A count of at least min (ParseCount) into field; false, field untouched,
// when the value is no such count.
template <typename Field>
bool SetCountAtLeast(Field& field, const char* v, int min) {
  // The value is parsed into a local first, so a refused one never reaches the field. Field is a
  // template parameter because the target only has to accept an int by assignment.
  int n = 0;
  if (!ParseCount(v, n) || n < min) return false;
  field = n;
  return true;
}

// 0 is a valid seed. The largest is INT_MAX, 2147483647, because ParseCount goes no further.
bool SetSeed(CommandLineOptions& o, const char* v) { return SetCountAtLeast(o.seed, v, 0); }

bool SetReps(CommandLineOptions& o, const char* v) { return SetCountAtLeast(o.reps, v, 0); }

bool SetMaxTrees(CommandLineOptions& o, const char* v) {
  // The tree file holds at most N-1 trees, so 2 is the smallest limit that leaves room for one.
  return SetCountAtLeast(o.max_trees, v, 2);
}

// Appends instead of replacing, so --outgroup A --outgroup B keeps both names in the order given.
// Whether a name is a taxon of the matrix cannot be checked here, as only the argument text is at
// hand.
bool AddOutgroup(CommandLineOptions& o, const char* v) {
  if (*v == '\0') return false;
  o.outgroup.emplace_back(v);
  return true;
}

// The comparison is exact and case-sensitive: "Heuristic" or a shortened "heur" is refused, and
// the field keeps what it had.
bool SetAncType(CommandLineOptions& o, const char* v) {
  if (std::strcmp(v, "exhaustive") == 0) {
    o.anc_heuristic = false;
  } else if (std::strcmp(v, "heuristic") == 0) {
    o.anc_heuristic = true;
  } else {
    return false;
  }
  return true;
}

// The choice is stored as one letter, 'T' for tbr and 'S' for spr. Without the option the field is
// not touched, which leaves the usual swap distinguishable from both.
bool SetSwap(CommandLineOptions& o, const char* v) {
  if (std::strcmp(v, "tbr") == 0) {
    o.swap = 'T';
  } else if (std::strcmp(v, "spr") == 0) {
    o.swap = 'S';
  } else {
    return false;
  }
  return true;
}

// 0 is refused, so a stored count is at least 1; ParseCommandLine later tests the field directly
// to see whether --hits was given.
bool SetHits(CommandLineOptions& o, const char* v) { return SetCountAtLeast(o.hits, v, 1); }

bool SetRatchet(CommandLineOptions& o, const char* v) { return SetCountAtLeast(o.ratchet, v, 1); }

// A switch receives an empty string from the parser, which it ignores. The parser does not look at
// the result of a switch, so a switch that could fail would need a change there too.
bool SetFuse(CommandLineOptions& o, const char*) {
  o.fuse = true;
  return true;
}

// ParseDuration writes its result only on success, so the field can be passed straight in without
// a local copy.
bool SetTimeLimit(CommandLineOptions& o, const char* v) {
  return ParseDuration(v, o.time_limit_seconds);
}

bool SetThreads(CommandLineOptions& o, const char* v) { return SetCountAtLeast(o.threads, v, 1); }

bool SetJobs(CommandLineOptions& o, const char* v) { return SetCountAtLeast(o.jobs, v, 1); }

bool SetOut(CommandLineOptions& o, const char* v) {
  // An empty value gets here through "--out=" or an empty argument after --out.
  if (*v == '\0') return false;
  o.out_prefix = v;
  return true;
}

bool SetTreesFile(CommandLineOptions& o, const char* v) {
  if (*v == '\0') return false;
  o.trees_file = v;
  return true;
}

bool SetConstraintFile(CommandLineOptions& o, const char* v) {
  if (*v == '\0') return false;
  o.constraint_file = v;
  return true;
}

bool SetDecay(CommandLineOptions& o, const char*) {
  o.decay = true;
  return true;
}

bool SetQuiet(CommandLineOptions& o, const char*) {
  o.quiet = true;
  return true;
}

bool SetCheckpoint(CommandLineOptions& o, const char* v) {
  if (*v == '\0') return false;
  o.checkpoint_file = v;
  return true;
}

bool SetCheckpointInterval(CommandLineOptions& o, const char* v) {
  return ParseDuration(v, o.checkpoint_interval);
}

bool SetResume(CommandLineOptions& o, const char* v) {
  if (*v == '\0') return false;
  o.resume_file = v;
  return true;
}

bool SetProgress(CommandLineOptions& o, const char*) {
  o.progress = true;
  return true;
}

bool SetNoProgress(CommandLineOptions& o, const char*) {
  o.no_progress = true;
  return true;
}

bool SetIndependentReplicates(CommandLineOptions& o, const char*) {
  o.independent_replicates = true;
  return true;
}

// The result options: a value is optional and comes only after '=' (a
// null value stands for none; an empty one after '=' is refused).
bool SetScore(CommandLineOptions& o, const char* v) {
  // A bare --score arrives as null and is passed on as a request without a value. "--score="
  // arrives as an empty string and is refused here, before the request function could take it for
  // one of its values.
  if (v != nullptr && *v == '\0') return false;
  return SetScoreRequest(v, o.results);
}

bool SetTable(CommandLineOptions& o, const char*) {
  o.results.table = true;
  return true;
}

bool SetConsensus(CommandLineOptions& o, const char*) {
  o.results.consensus = true;
  return true;
}

bool SetSvg(CommandLineOptions& o, const char* v) {
  if (v != nullptr && *v == '\0') return false;
  return SetSvgRequest(v, o.results);
}

// The width of a page: at least a column's 100 pixels, at most what a PNG
// at twice the size can hold.
bool SetSvgSize(CommandLineOptions& o, const char* v) {
  int n = 0;
  // Both limits are accepted. At 16000 the PNG, twice the picture's pixels, is 32000 pixels wide.
  if (!ParseCount(v, n) || n < 100 || n > 16000) return false;
  o.results.svg_width = n;
  return true;
}

// Refused as a whole, whatever its value, by a build without librsvg.
bool SetFigure(CommandLineOptions& o, const char* v) {
  // This test comes before the value is looked at, so the user is not led to correct a value that
  // no spelling would make acceptable. ParseCommandLine prints the refusal in place of its usual
  // "bad value" message.
  if (!FigureExportAvailable()) {
    o.refusal = std::string("--figure: ") + kNoFigureExport;
    return false;
  }
  return SetFigureRequest(v, o.results);
}

bool SetChanges(CommandLineOptions& o, const char* v) {
  if (v != nullptr && *v == '\0') return false;
  return SetChangesRequest(v, o.results);
}

bool SetDated(CommandLineOptions& o, const char*) {
  o.results.dated = true;
  return true;
}

bool SetFitTest(CommandLineOptions& o, const char* v) {
  return SetCountAtLeast(o.results.fit_test, v, 1);
}

bool SetBootstrap(CommandLineOptions& o, const char* v) {
  // The flag records that the option was given, so that ParseCommandLine can refuse it together
  // with --jackknife; both options write their request into the same results. It is set even for a
  // bad value, but the parse then ends in Fault, which returns fresh options.
  o.bootstrap = true;
  return SetSupportRequest(Resampling::kBootstrap, v, o.results);
}

bool SetJackknife(CommandLineOptions& o, const char* v) {
  o.jackknife = true;
  return SetSupportRequest(Resampling::kJackknife, v, o.results);
}

// The file is read here, so that a fault in it is found before the search.
bool SetTimescale(CommandLineOptions& o, const char* v) {
  if (*v == '\0') return false;
  std::string reason;
  if (!ReadTimeScale(v, o.timescale, reason)) {
    // The function can return only true or false, so the reader's reason travels in value_fault;
    // ParseCommandLine adds it in parentheses to the "bad value" message.
    o.value_fault = reason;
    return false;
  }
  o.timescale_file = v;
  return true;
}

// One row per option: its long name, the name of its value in the help
// (null for a switch), what a value must be (for the message on a bad one),
// what it does, and the function that records it. --help and --version are
// rows without a function; the parser acts on them itself. An option whose
// value is optional takes it only as --name=value.
struct OptionRow {
  const char* name;
  const char* value;
  const char* wanted;
  const char* help;
  // Null only for help and version. The parser must act on those rows before it would call the
  // function.
  Apply apply;
  // When true, the function must accept a null value, and the value text starts with "[=" because
  // PrintHelp then puts no space before it.
  bool optional_value = false;
};

// The rows appear in --help in this order. The help texts are broken by hand with newlines, as
// PrintHelp indents lines but does not wrap them. Names must be unique, since FindOption stops at
// the first match; a new option needs a row here and a function above.
const OptionRow kOptions[] = {
    {"seed", "N", "a whole number", "seed of the random generator (overrides SEED)", SetSeed},
    {"reps", "N", "a whole number", "number of replicates (overrides SEARCHREPS)", SetReps},
    {"max-trees", "N", "a whole number of at least 2",
     "tree limit (overrides MAXTREES); the tree file holds\nat most N-1 trees", SetMaxTrees},
    {"outgroup", "NAME", "a taxon name",
     "outgroup taxon, repeated for each one (replaces the\nOUTGROUP list)", AddOutgroup},
    {"anc-type", "TYPE", "exhaustive or heuristic",
     "ancestor search: exhaustive or heuristic (overrides\nANCTYPE)", SetAncType},
    {"swap", "MOVES", "tbr or spr",
     "branch swapping by every reconnection of the two\nsubtrees (tbr) or by plain subtree "
     "pruning and\nregrafting (spr) in place of the usual swap (SWAP)",
     SetSwap},
    {"hits", "K", "a whole number of at least 1",
     "stop once K replicates have found the best debt,\n--reps (SEARCHREPS) replicates at most "
     "(HITS)",
     SetHits},
    {"ratchet", "N", "a whole number of at least 1",
     "after each replicate's swapping, N ratchet\niterations: a random half of the "
     "morphological\ncharacters weighted double, swapped, swapped again\nunder the real "
     "weights (RATCHET)",
     SetRatchet},
    {"fuse", nullptr, nullptr,
     "from the second replicate on, tree fusing: the\nreplicate's best tree takes subtrees of "
     "the same taxa\nfrom the stored optimal trees while that lowers its\ndebt, then is swapped "
     "again (FUSE)",
     SetFuse},
    {"time-limit", "DURATION", "a duration such as 3600, 90m, 2h or 1h30m",
     "stop the search DURATION after it began, keeping the\ntrees: seconds, or a number with "
     "s, m, h or d,\nalso joined (1h30m); fractions count (0.5, 1.5h)",
     SetTimeLimit},
    {"threads", "N", "a whole number of at least 1",
     "threads for the search (default: the machine's cores,\n1 on MPI ranks); 2 or more also "
     "make the random\ndraws ahead on a second thread; the results are\nthe same for every N",
     SetThreads},
    {"out", "PREFIX", "a file name prefix",
     "result files PREFIX_trees_MorvaKine.nex and so on;\nwhen PREFIX is a folder, the files "
     "go there under\nthe input's stem",
     SetOut},
    {"trees", "FILE", "a file name",
     "the trees for --score or to start the search from,\nfrom a NEXUS file, a Newick file "
     "(one tree a\nline, tips named by taxon label) or TNT's tread\n(in place of the TREES block, "
     "STARTTREES and\nTREEFILE)",
     SetTreesFile},
    {"checkpoint", "FILE", "a file name",
     "after every replicate (and within long ones) write\nFILE, whole or not at all: what the "
     "search needs\nto go on with --resume (with HITS, RATCHET and\n"
     "--independent-replicates too)",
     SetCheckpoint},
    {"checkpoint-interval", "DURATION", "a duration such as 600, 10m or 1h",
     "within a replicate, write the checkpoint again\nbetween two trees of its island once "
     "DURATION has\npassed since the last one (default 10m)",
     SetCheckpointInterval},
    {"resume", "FILE", "a checkpoint file",
     "go on from the checkpoint FILE of the same input and\nsettings; the results are those of "
     "a run never\nstopped; goes on writing FILE (or --checkpoint's)",
     SetResume},
    {"progress", nullptr, nullptr,
     "show progress on standard error, at most once a\nsecond (also without it when standard "
     "error is a\nterminal and standard output is not)",
     SetProgress},
    {"no-progress", nullptr, nullptr, "never show progress on standard error", SetNoProgress},
    {"constraint", "FILE", "a file name",
     "search only trees that keep every clade of the one\ntree of FILE (NEXUS or Newick, "
     "polytomies\nallowed, tips named by taxon label)",
     SetConstraintFile},
    {"decay", nullptr, nullptr,
     "after the search, the decay (Bremer) support of each\nclade of the strict consensus: "
     "a search without the\nclade, its least debt less the best debt",
     SetDecay},
    {"quiet", nullptr, nullptr,
     "print only the replicate lines, warnings, errors and\nwhat follows the island table",
     SetQuiet},
    {"independent-replicates", nullptr, nullptr,
     "each replicate r searches alone from seed SEED+r-1;\nthe islands of all are merged at the "
     "end (the mode\nof runs on several MPI ranks)",
     SetIndependentReplicates},
    {"jobs", "N", "a whole number of at least 1",
     "with --independent-replicates: N replicates at once,\neach in a process of its own "
     "(default: the\nmachine's cores); with --bootstrap or --jackknife: N\npseudo-replicates "
     "at once; with --decay: N decay\nsearches at once; the results are the same for every N",
     SetJobs},
    {"score", "[=ancestors]", "nothing, or =ancestors",
     "score the trees of the TREES block instead of\nsearching (SCORE); =ancestors also gives each "
     "the\n"
     "best ancestors the ancestor search finds",
     SetScore, true},
    {"table", nullptr, nullptr, "write STEM_results_MorvaKine.tsv, one row per tree\n(TABLE)",
     SetTable},
    {"consensus", nullptr, nullptr,
     "write STEM_consensus_MorvaKine.nex, strict and\nmajority-rule consensus (CONSENSUS)",
     SetConsensus},
    {"svg", "[=all|consensus]", "nothing, =all or =consensus",
     "picture of the first tree, of every tree or of the\nstrict consensus (SVG): "
     "STEM_tree1_MorvaKine.svg ...",
     SetSvg, true},
    {"svg-size", "WIDTH", "a whole number of pixels from 100 to 16000",
     "the pictures WIDTH pixels wide, text scaled with\nthem (never below 8 pixels: a page "
     "too narrow for\nthat is widened); of the first tree when no other\npicture is asked for",
     SetSvgSize},
    {"figure", "FORMATS", "pdf, png or pdf,png",
     "pdf, png or pdf,png: a PDF (the picture's size, 96\npixels to the inch) and/or a PNG "
     "(twice the\npicture's pixels) beside every SVG picture; of the\nfirst tree when no "
     "other is asked for (FIGURE)",
     SetFigure},
    {"changes", "[=all|acctran|deltran|all,acctran|all,deltran]",
     "nothing, =all, =acctran, =deltran or =all with acctran or deltran after a comma",
     "write STEM_changes_MorvaKine.tsv: the characters that\nchange on each branch of the first "
     "tree (of every\ntree with =all), and each character's steps, CI, RI;\nthe unambiguous "
     "changes, or with acctran (deltran)\nthe ambiguous ones too, placed near (far from) the\n"
     "root (CHANGES)",
     SetChanges, true},
    {"dated", nullptr, nullptr,
     "write STEM_dated_MorvaKine.nex: the trees with branch\nlengths in intervals, ancestors as "
     "tips on branches\nof length 0, for R's ape and other readers (DATED)",
     SetDated},
    {"fit-test", "N", "a whole number of at least 1",
     "test the stratigraphic fit of the trees against N\nrandom trees of the same taxa "
     "(drawn from SEED)",
     SetFitTest},
    {"bootstrap", "N", "a whole number from 1 to 1000000",
     "clade support from N pseudo-replicates that draw the\nmorphological characters with "
     "replacement (the\nstratigraphic character kept), each searched with the\nrun's settings: "
     "STEM_support_MorvaKine.nex (BOOTSTRAP)",
     SetBootstrap},
    {"jackknife", "N", "a whole number from 1 to 1000000",
     "the same with pseudo-replicates that leave out each\nmorphological character with "
     "probability 1/e\n(JACKKNIFE)",
     SetJackknife},
    {"timescale", "FILE", "a time scale file (interval, name, base age, top age; tab-separated)",
     "names and ages of the intervals for the pictures'\ntime axis: one interval a line, its "
     "number, name,\nbase and top age in Ma, tab-separated",
     SetTimescale},
    {"help", nullptr, nullptr, "print this help and exit", nullptr},
    {"version", nullptr, nullptr, "print the version and exit", nullptr},
};

// Only full names match; there are no abbreviations. The pointer leads into the constant table, so
// it stays valid and must not be freed. An argument such as "--=5" gives an empty name, which
// matches no row.
const OptionRow* FindOption(const std::string& name) {
  for (const OptionRow& row : kOptions)
    if (name == row.name) return &row;
  return nullptr;
}

// Builds a new result, so the options read before the fault are dropped and the caller gets
// defaults beside the message.
ParsedCommandLine Fault(const std::string& message) {
  ParsedCommandLine parsed;
  parsed.action = CommandLineAction::kUsageError;
  parsed.message = message;
  return parsed;
}

}  // namespace

// Sums number-and-unit parts from left to right. For "1h30m" the first part gives 3600 and the
// second 1800, so seconds becomes 5400. On any fault false is returned and seconds keeps its old
// value.
bool ParseDuration(const std::string& text, double& seconds) {
  // Parts of a number and a unit, largest unit first as a person writes
  // them (1h30m, 2d12h); a bare number of seconds stands alone.
  const struct {
    // The order, largest unit first, is part of the grammar: next_unit is an index into this
    // table, and a later part may use only rows after the last one used.
    char letter;
    double unit;
  } kUnits[] = {{'d', 86400}, {'h', 3600}, {'m', 60}, {'s', 1}};
  double total = 0;
  size_t next_unit = 0;
  int parts = 0;
  const char* at = text.c_str();
  while (*at != '\0') {
    // strtod alone would also accept blanks, signs, "inf" and "nan". Requiring a digit shuts these
    // out at the start of every part, and refuses ".5" while "0.5" passes.
    if (!(*at >= '0' && *at <= '9')) return false;
    // Cleared for each part, because strtod reports a number out of range through errno and leaves
    // it alone on success.
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(at, &end);
    if (errno != 0) return false;
    at = end;
    ++parts;
    if (*at == '\0') {
      // 1h30 does not say what the 30 counts.
      if (parts > 1) return false;
      // Only a first part reaches this line, so nothing summed earlier is overwritten: "90" is 90
      // seconds.
      total = v;
      break;
    }
    // Starting after the last unit keeps units falling and used at most once. "2d30m" may skip
    // hours, but in "30m1h" the search for 'h' starts at the row of seconds, runs off the table
    // and fails, just as an unknown letter does.
    size_t u = next_unit;
    while (u < sizeof kUnits / sizeof kUnits[0] && kUnits[u].letter != *at) ++u;
    if (u == sizeof kUnits / sizeof kUnits[0]) return false;
    total += v * kUnits[u].unit;
    next_unit = u + 1;
    ++at;
  }
  // Zero in any form ("0", "0h0m") is refused, so a stored duration is positive.
  if (!(total > 0) || total > kLongestTimeLimit) return false;
  seconds = total;
  return true;
}

// Goes through the arguments once and stops at the first fault, or at --help or --version.
// Repeating an option calls its function again, so for a plain field the last value holds.
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) {
  ParsedCommandLine parsed;
  // Without arguments the result keeps its default action and no file is demanded; the help text
  // describes this as the start that asks for the file at a prompt.
  if (argc <= 1) return parsed;
  bool options_end = false;
  bool have_file = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // A lone "-" and an empty argument count as file names, being shorter than two characters.
    // After "--" everything does, which allows a file whose name starts with a dash: "--
    // -data.nex".
    if (options_end || arg.size() < 2 || arg.compare(0, 1, "-") != 0) {
      if (have_file) return Fault("only one NEXUS file can be given ('" + arg + "' is a second)");
      parsed.options.input = arg;
      have_file = true;
      continue;
    }
    if (arg == "--") {
      options_end = true;
      continue;
    }
    if (arg.compare(0, 2, "--") != 0) return Fault("unknown option '" + arg + "'");
    // Only the first '=' separates, so a value may contain more: "--out=a=b" sets the prefix
    // "a=b". In "--seed=7" the sign is at index 6, which leaves 4 characters for the name.
    const size_t eq = arg.find('=');
    const std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
    const OptionRow* row = FindOption(name);
    if (row == nullptr) return Fault("unknown option '--" + name + "'");
    // The next argument is never taken as the value: in "--score data.nex" the second word is the
    // input file. Taking it would make the file name disappear into the option.
    if (row->optional_value && eq == std::string::npos) {
      row->apply(parsed.options, nullptr);
      continue;
    }
    if (row->value == nullptr) {
      if (eq != std::string::npos) return Fault("option '--" + name + "' takes no value");
      // Returning from inside the loop lets --help work without a file and skips the checks
      // between options. A fault in an earlier argument has already ended the parse, and
      // "--help=x" is refused just above.
      if (row->apply == nullptr) {
        parsed.action = name == "help" ? CommandLineAction::kHelp : CommandLineAction::kVersion;
        return parsed;
      }
      row->apply(parsed.options, "");
      continue;
    }
    std::string value;
    if (eq != std::string::npos) {
      value = arg.substr(eq + 1);
    } else if (i + 1 < argc) {
      // The next argument is taken whatever it looks like, and the index moves past it. So "--seed
      // -5" is reported as a bad value for --seed, not as an unknown option.
      value = argv[++i];
    } else {
      return Fault("option '--" + name + "' needs a value (" + row->wanted + ")");
    }
    if (!row->apply(parsed.options, value.c_str())) {
      // A refusal concerns the option as a whole and replaces the message; value_fault only
      // extends it. The order matters, since the text below would ask for a better value.
      if (!parsed.options.refusal.empty()) return Fault(parsed.options.refusal);
      const std::string& why = parsed.options.value_fault;
      return Fault("bad value '" + value + "' for '--" + name + "': " + row->wanted + " is needed" +
                   (why.empty() ? "" : " (" + why + ")"));
    }
  }
  if (!have_file) return Fault("no NEXUS file given");
  if (parsed.options.bootstrap && parsed.options.jackknife)
    return Fault("--bootstrap and --jackknife cannot be given together");
  // SetJobs accepts nothing below 1, so a count above 0 means that --jobs was given. One of the
  // four options it can serve is enough.
  if (parsed.options.jobs > 0 && !parsed.options.independent_replicates &&
      !parsed.options.bootstrap && !parsed.options.jackknife && !parsed.options.decay) {
    // The replicates of an ordinary search each start from what the earlier
    // ones left: they cannot run at once (the pseudo-replicates and the decay
    // searches can).
    return Fault("--jobs needs --independent-replicates (or --bootstrap, --jackknife or --decay)");
  }
  if (parsed.options.hits && parsed.options.independent_replicates) {
    // Each of those replicates is a search of its own: none knows what the
    // others found.
    return Fault("--hits cannot be used with --independent-replicates");
  }
  if (parsed.options.fuse && parsed.options.independent_replicates) {
    // Fusing takes subtrees from the trees the earlier replicates stored;
    // an independent replicate has none.
    return Fault("--fuse cannot be used with --independent-replicates");
  }
  // Set last, so the action to run is reached only with a file given and the combinations above
  // ruled out.
  parsed.action = CommandLineAction::kRun;
  return parsed;
}

void PrintHelp(std::ostream& out) {
  out << "Usage: morvakine [OPTION]... FILE.nex\n"
         "       morvakine            (no arguments: asks for the file at a prompt)\n"
         "Stratocladistic tree search on the NEXUS file FILE.nex. With a file argument\n"
         "the file is read and the search run without questions; the options override\n"
         "the settings of the file's MORVAKINE block.\n\n";
  // Continuation lines and the text after an overlong name start with this same indent, which
  // keeps them under the first line of help.
  const std::string indent(kHelpColumn, ' ');
  for (const OptionRow& row : kOptions) {
    // "  --seed N" has 10 characters and is padded to 24. "  --checkpoint-interval DURATION" has
    // 32, so its help starts on the next line. A left part of exactly 24 moves too, as no blank
    // would remain before the text.
    std::string left = std::string("  --") + row.name;
    if (row.value != nullptr) left += std::string(row.optional_value ? "" : " ") + row.value;
    // A name too long for the column gets its text on the next line.
    if (left.size() >= kHelpColumn) left += "\n" + indent;
    // Taking the larger size keeps resize from cutting off a left part that already holds the line
    // break and the indent.
    left.resize(std::max(left.size(), kHelpColumn), ' ');
    out << left;
    for (const char* c = row.help; *c != '\0'; ++c) {
      out << *c;
      if (*c == '\n') out << indent;
    }
    out << "\n";
  }
  // 130 and 143 follow the shell's custom of 128 plus the signal number, SIGINT being 2 and
  // SIGTERM 15. These lines are plain text and do not come from the table, so a change of file
  // names or exit statuses must be made here by hand.
  out << "\nFILE.nex gives the stem of the result files (up to the first '.' of its own\n"
         "name): STEM_trees_MorvaKine.nex for the trees and STEM_trees_temp.nex for the\n"
         "trees found so far during the search.\n"
         "SIGINT (Ctrl-C), SIGTERM and the time limit stop the search at the next\n"
         "candidate tree; the island reached is closed and the trees found so far are\n"
         "written. A second SIGINT ends the program at once.\n\n"
         "Exit status: 0 finished, 1 error, 2 usage error, 3 time limit reached,\n"
         "130 stopped by SIGINT, 143 stopped by SIGTERM.\n";
}

void PrintVersion(std::ostream& out) {
  out << "MorvaKine " << kProgramVersion
      << "\n"
         "Copyright (c) the MorvaKine developers. License GPL-3.0-or-later.\n";
}
