#pragma once

#include <chrono>
#include <cstdio>
#include <string>

// Done/total, the time taken and an estimate of the time left of a run of
// independent tasks (the pseudo-replicates of a clade support, the decay
// searches), on one line of standard error rewritten as the tasks come in.
// Nothing of it reaches standard output, so no file of the run holds it.
class TaskProgress {
 public:
  // what names the tasks ("Pseudo-replicates"); nothing is shown unless
  // shown.
  TaskProgress(std::string what, bool shown, std::FILE* out = stderr);
  void Show(int done, int total) const;

  // The line, without its leading carriage return and trailing blanks:
  // "Decay searches: 3/10, 30s elapsed, about 1m10s left".
  static std::string Text(const std::string& what, int done, int total, double elapsed);

 private:
  std::string what_;
  bool shown_;
  std::FILE* out_;
  std::chrono::steady_clock::time_point start_;
};

// 42s, 3m05s, 2h07m.
std::string ShortDuration(double seconds);
