/*
 * Formats search figures as a progress line and limits how often it appears. Report checks the
 * clock, has Text build the line, and writes it either over the previous one or as a new line.
 * Finish, which the destructor also calls, closes a line left open by overwriting.
 */
#include "util/ProgressLine.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ostream>
#include <sstream>

double ProgressLine::SteadySeconds() {
  using std::chrono::duration;
  using std::chrono::steady_clock;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

ProgressLine::ProgressLine(std::ostream& out, bool overwrite, Clock clock)
    : out_(out), overwrite_(overwrite), clock_(std::move(clock)) {
  start_ = clock_();
  last_ = start_;
}

ProgressLine::~ProgressLine() { Finish(); }

std::string ProgressLine::Text(const ProgressFigures& f, double elapsed, double per_second) {
  const long s = elapsed < 0 ? 0 : static_cast<long>(elapsed);
  char clock[32];
  // Hours are neither padded nor wrapped into days: 3725 seconds gives 1:02:05.
  std::snprintf(clock, sizeof clock, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  std::ostringstream text;
  text << "morvakine: " << clock << "  replicate " << f.rep << " of " << f.reps;
  if (f.best_known) text << "  best debt " << f.best_debt;
  if (f.hits_wanted > 0) text << "  hits " << f.hits << " of " << f.hits_wanted;
  text << "  " << static_cast<long long>(per_second + 0.5) << " trees/s";
  return text.str();
}

void ProgressLine::Report(const ProgressFigures& figures) {
  const double now = clock_();
  // Returning here leaves last_ and last_judged_ alone, so the next rate spans the whole time
  // since the last printed line, and its divisor is at least 1.
  if (now - last_ < 1.0) return;
  const double per_second = static_cast<double>(figures.judged - last_judged_) / (now - last_);
  const std::string text = Text(figures, now - start_, per_second);
  if (overwrite_) {
    // Back to the line's start, and the rest of the old line cleared.
    out_ << '\r' << text << "\033[K" << std::flush;
    open_line_ = true;
  } else {
    out_ << text << '\n' << std::flush;
  }
  last_ = now;
  last_judged_ = figures.judged;
}

void ProgressLine::Finish() {
  if (!open_line_) return;
  out_ << '\n' << std::flush;
  // Cleared so that the destructor's call after an explicit Finish adds no second newline.
  open_line_ = false;
}

bool ProgressWanted(bool asked, bool refused) {
  // A refusal wins even over an explicit request.
  if (refused) return false;
  return asked || (isatty(STDERR_FILENO) == 1 && isatty(STDOUT_FILENO) != 1);
}
