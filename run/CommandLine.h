#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "nexus/ResultRequests.h"
#include "output/TimeScale.h"

// What the command line asked for. Every setting left unset keeps what the
// NEXUS file (or the defaults) give.
struct CommandLineOptions {
  std::string input;                    // the NEXUS file to read
  std::optional<int> seed;              // --seed
  std::optional<int> reps;              // --reps
  std::optional<int> max_trees;         // --max-trees
  std::vector<std::string> outgroup;    // --outgroup, in the order given
  std::optional<bool> anc_heuristic;    // --anc-type: true heuristic, false exhaustive
  char swap = 0;                        // --swap: 'T' tbr, 'S' spr, 0 not given
  std::optional<int> hits;              // --hits
  std::optional<int> ratchet;           // --ratchet
  bool fuse = false;                    // --fuse
  double time_limit_seconds = 0;        // --time-limit; 0 for none
  std::string out_prefix;               // --out; empty: beside the input
  std::string trees_file;               // --trees; empty: the TREES block of the input
  std::string constraint_file;          // --constraint; empty: no constraint
  bool decay = false;                   // --decay
  bool quiet = false;                   // --quiet
  bool independent_replicates = false;  // --independent-replicates
  int threads = 0;                      // --threads (0: not given)
  int jobs = 0;                         // --jobs (0: not given)
  ResultRequests results;               // --score, --table, --consensus, --svg
  bool bootstrap = false;               // --bootstrap given (its count in results)
  bool jackknife = false;               // --jackknife given
  std::string checkpoint_file;          // --checkpoint; empty for none
  std::string resume_file;              // --resume; empty: a fresh search
  double checkpoint_interval = 600;     // --checkpoint-interval, seconds
  bool progress = false;                // --progress
  bool no_progress = false;             // --no-progress
  std::string timescale_file;           // --timescale; empty for none
  TimeScale timescale;                  // the intervals' names and ages read from it
  std::string value_fault;              // why a value that looked right was refused
  std::string refusal;                  // an option this build cannot carry out at all
};

enum class CommandLineAction {
  kInteractive,  // no arguments: the dialogue at the prompts
  kRun,          // a file argument: run it without the dialogue
  kHelp,         // --help
  kVersion,      // --version
  kUsageError    // message holds the one-line reason
};

struct ParsedCommandLine {
  CommandLineAction action = CommandLineAction::kInteractive;
  CommandLineOptions options;
  std::string message;
};

// Reads argv[1..argc-1] in the conventions of GNU programs: long options as
// --name=value or --name value, "--" ends the options, one file argument.
// --help and --version are acted on where they stand; the first fault ends
// the reading with kUsageError.
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);

// Reads a duration: a positive number of seconds, or a number followed by
// s, m, h or d (90m, 2h, 1.5h, 0.25s), fractions kept. False when the text
// is not one, is 0, or is longer than the longest time limit (a year). A
// limit shorter than the run's reading (1e-9) is kept too: the search then
// stops at its first step, as for any time limit reached.
bool ParseDuration(const std::string& text, double& seconds);

void PrintHelp(std::ostream& out);
void PrintVersion(std::ostream& out);
