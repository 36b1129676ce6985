/*
 * Turns a count of finished tasks and the time since construction into one terminal line that each
 * later call overwrites.
 */
#include "util/TaskProgress.h"

#include <utility>

std::string ShortDuration(double seconds) {
  char text[32];
  // Rounded before the unit is chosen, so 59.6 gives 1m00s, not 60s.
  const long s = static_cast<long>(seconds + 0.5);
  if (s < 60) {
    std::snprintf(text, sizeof text, "%lds", s);
  } else if (s < 3600) {
    std::snprintf(text, sizeof text, "%ldm%02lds", s / 60, s % 60);
  } else {
    // Leftover seconds are cut off, not rounded: 7259 gives 2h00m.
    std::snprintf(text, sizeof text, "%ldh%02ldm", s / 3600, s % 3600 / 60);
  }
  return text;
}

TaskProgress::TaskProgress(std::string what, bool shown, std::FILE* out)
    : what_(std::move(what)), shown_(shown), out_(out), start_(std::chrono::steady_clock::now()) {}

std::string TaskProgress::Text(const std::string& what, int done, int total, double elapsed) {
  std::string line = what + ": " + std::to_string(done) + "/" + std::to_string(total) + ", " +
                     ShortDuration(elapsed) + " elapsed";
  // Mean time per finished task times the tasks left; with none done there is no mean, and the
  // division would be by zero.
  if (done > 0 && done < total)
    line += ", about " + ShortDuration(elapsed / done * (total - done)) + " left";
  return line;
}

void TaskProgress::Show(int done, int total) const {
  if (!shown_ || total <= 0) return;
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  // The blanks cover what a longer line before left on the terminal.
  std::string line = "\r\t" + Text(what_, done, total, elapsed) + "    ";
  // Only the final count ends the line, so later output starts below it.
  if (done == total) line += "\n";
  std::fputs(line.c_str(), out_);
  std::fflush(out_);
}
