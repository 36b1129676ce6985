#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Everything the user can choose about one simulated data set.
struct SimOptions {
  std::uint64_t seed = 1;
  int taxa = 20;
  int chars = 30;             // morphological characters; the dates come on top
  int intervals = 10;         // time intervals 0..intervals-1, 0 the oldest
  double ordered = 0.2;       // fraction of ordered morphological characters
  double missing = 0.05;      // fractions of morphological cells written as
  double polymorphic = 0.0;   // '?', as a polymorphic group and as an
  double uncertain = 0.0;     // uncertain group
  double ancestors = 0.1;     // fraction of taxa sampled as ancestors
  bool strat = true;          // write the stratigraphic character
  bool has_settings = false;  // write a MORVAKINE block
  std::string settings;       // its body, as the user typed it
  bool true_tree = false;     // write a TREES block with the true tree
  std::string output;         // file to write; empty or "-" for stdout
};

// Limits of the options, shared by the parser and the help text.
const int kSimMaxTaxa = 999;  // tip numbers in tree descriptions have at most three digits
const int kSimMaxChars = 100000;
const int kSimMaxIntervals = 34;  // one state symbol per interval

enum class SimCommand { kRun, kHelp, kError };

// Reads the command-line words (without the program name) into options.
// Returns kHelp for --help or -h, kError with a message in error for an
// unknown option, a missing or malformed value or a value out of range,
// and kRun otherwise.
SimCommand ParseSimOptions(const std::vector<std::string>& args, SimOptions& options,
                           std::string& error);

// The text printed for --help.
std::string SimHelpText();
