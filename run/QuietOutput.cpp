#include "run/QuietOutput.h"

#include <iostream>

namespace {

bool StartsWith(const std::string& line, const char* text) {
  return line.compare(0, std::char_traits<char>::length(text), text) == 0;
}

bool Holds(const std::string& line, const char* text) {
  return line.find(text) != std::string::npos;
}

// Marks of the lines a quiet run keeps before the island table.
const char* const kKeptMarks[] = {"***", "not found", "names closest to", "No valid matrix"};
// Search events written with "***" that are progress all the same.
const char* const kProgressEvents[] = {"*** Random Addition Topology", "*** Unoptimal Island found",
                                       "*** Found a previous optimal",
                                       "*** Topology identical to a previous optimal"};

}  // namespace

QuietLineFilter::~QuietLineFilter() {
  if (!line_.empty()) EndLine(false);
  out_->pubsync();
}

bool QuietLineFilter::Keeps(const std::string& line) {
  if (all_from_here_) return true;
  // The island table, or the score table of a run that scores given trees
  // (its result): everything from there on is kept.
  if (StartsWith(line, "\tIsland\tDebt") || StartsWith(line, "\tTree\tTotal Debt")) {
    all_from_here_ = true;
    return true;
  }
  if (StartsWith(line, "AddSeqRep ")) return true;
  // The one line of a run resumed from a checkpoint that says so.
  if (StartsWith(line, "\tResumed from the checkpoint ")) return true;
  // The rule of asterisks above the search banner.
  if (!line.empty() && line.find_first_not_of('*') == std::string::npos) return false;
  for (const char* event : kProgressEvents)
    if (Holds(line, event)) return false;
  for (const char* mark : kKeptMarks)
    if (Holds(line, mark)) return true;
  return false;
}

void QuietLineFilter::EndLine(bool with_line_end) {
  if (Keeps(line_)) {
    out_->sputn(line_.data(), static_cast<std::streamsize>(line_.size()));
    if (with_line_end) out_->sputc('\n');
  }
  line_.clear();
}

QuietLineFilter::int_type QuietLineFilter::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char ch = traits_type::to_char_type(c);
  if (ch == '\n') {
    EndLine(true);
  } else {
    line_.push_back(ch);
  }
  return c;
}

// A flush passes on what was kept; a line not yet ended waits for its end,
// when it can be judged whole.
int QuietLineFilter::sync() { return out_->pubsync(); }

QuietConsole::QuietConsole(bool quiet) {
  if (!quiet) return;
  saved_ = std::cout.rdbuf();
  filter_ = new QuietLineFilter(saved_);
  std::cout.rdbuf(filter_);
}

QuietConsole::~QuietConsole() {
  if (filter_ == nullptr) return;
  std::cout.flush();
  std::cout.rdbuf(saved_);
  delete filter_;
}
