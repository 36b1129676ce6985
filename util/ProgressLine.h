#pragma once

#include <functional>
#include <iosfwd>
#include <string>

// What a long search reports as it goes: the replicate under way of how
// many, the best debt so far and the candidate trees judged so far.
struct ProgressFigures {
  int rep = 0;
  int reps = 0;
  bool best_known = false;
  float best_debt = 0.0f;
  long long judged = 0;
  // With a hit target (HITS): the replicates that found the best debt so
  // far, of how many are wanted; hits_wanted 0 for none.
  int hits = 0;
  int hits_wanted = 0;
};

// A progress line on the console (standard error) for long runs, at most
// one a second whatever the caller's pace: elapsed time, replicate r of R,
// best debt, candidate trees judged per second since the line before. On a
// terminal each line overwrites the one before; into a file or a pipe each
// is a line of its own. Any search can drive one (the replicate loop, a
// ratchet, resampling): it calls Report as often as it likes, cheaply, and
// Finish at its end. It never writes to standard output, so the transcript
// is the same with or without it.
class ProgressLine {
 public:
  // Seconds on a steady clock (a clock of the tests' own in the tests).
  using Clock = std::function<double()>;
  static double SteadySeconds();

  ProgressLine(std::ostream& out, bool overwrite, Clock clock = SteadySeconds);
  ~ProgressLine();
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Prints the figures when a second has passed since the last line (the
  // first line a second after the start).
  void Report(const ProgressFigures& figures);
  // Ends an overwritten line, so that what follows starts on a line of its
  // own.
  void Finish();

  // The text of one line, elapsed seconds and trees per second given.
  static std::string Text(const ProgressFigures& figures, double elapsed, double per_second);

 private:
  std::ostream& out_;
  bool overwrite_;
  Clock clock_;
  double start_;
  double last_;
  long long last_judged_ = 0;
  bool open_line_ = false;
};

// Whether a command-line run shows progress without being asked: when
// standard error is a terminal and standard output is not (the transcript
// goes to a file, so the two are never interleaved on one screen).
bool ProgressWanted(bool asked, bool refused);
