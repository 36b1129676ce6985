#include "util/StopRequest.h"

#include <sys/time.h>
#include <unistd.h>

#include <cmath>
#include <iostream>

std::atomic<int> g_stop_request{0};

namespace {

StopReason reported = StopReason::kNone;
// The replicates complete and in all when the search reported its stop.
int reported_complete = 0;
int reported_total = 0;

struct sigaction saved_int;
struct sigaction saved_term;
struct sigaction saved_alarm;
bool installed = false;

// Only async-signal-safe work here: set the flag, or, on a second SIGINT,
// write a fixed line and end the process.
extern "C" void OnStopSignal(int sig) {
  if (sig == SIGINT && g_stop_request != 0) {
    static const char line[] = "\n\t***\tSecond interrupt: MorvaKine ended at once.\n";
    ssize_t ignored = write(STDOUT_FILENO, line, sizeof line - 1);
    (void)ignored;
    _exit(130);
  }
  if (g_stop_request != 0) return;
  g_stop_request = static_cast<int>(StopReasonOfSignal(sig));
}

void Handle(int sig, struct sigaction* saved) {
  struct sigaction act {};
  act.sa_handler = OnStopSignal;
  sigemptyset(&act.sa_mask);
  // Writes to the console and files carry on after the handler.
  act.sa_flags = SA_RESTART;
  sigaction(sig, &act, saved);
}

const char* ReasonText(StopReason reason) {
  switch (reason) {
    case StopReason::kInterrupt:
      return "an interrupt (SIGINT)";
    case StopReason::kTerminate:
      return "a termination request (SIGTERM)";
    case StopReason::kTimeLimit:
      return "the time limit";
    case StopReason::kNone:
      break;
  }
  return "nothing";
}

// Starts the run's timer (SIGALRM when it runs out) for a limit of `seconds`,
// to the microsecond, rounded up; a positive limit is at least one
// microsecond, so that a tiny one still ends the search. 0 stops the timer.
void SetTimer(double seconds) {
  itimerval timer{};
  if (seconds > 0) {
    const double whole = std::floor(seconds);
    auto micro = static_cast<long>(std::ceil((seconds - whole) * 1e6));
    auto sec = static_cast<long>(whole);
    if (micro >= 1000000) {
      sec += 1;
      micro -= 1000000;
    }
    if (sec == 0 && micro == 0) micro = 1;
    timer.it_value.tv_sec = static_cast<time_t>(sec);
    timer.it_value.tv_usec = static_cast<suseconds_t>(micro);
  }
  setitimer(ITIMER_REAL, &timer, nullptr);
}

}  // namespace

void InstallStopHandlers(double time_limit_seconds) {
  ClearStopRequest();
  if (!installed) {
    Handle(SIGINT, &saved_int);
    Handle(SIGTERM, &saved_term);
    Handle(SIGALRM, &saved_alarm);
    installed = true;
  }
  SetTimer(time_limit_seconds);
}

void RestoreStopHandlers() {
  if (!installed) return;
  SetTimer(0);
  sigaction(SIGINT, &saved_int, nullptr);
  sigaction(SIGTERM, &saved_term, nullptr);
  sigaction(SIGALRM, &saved_alarm, nullptr);
  installed = false;
}

void RequestStop(StopReason reason) {
  if (g_stop_request == 0) g_stop_request = static_cast<int>(reason);
}

void ClearStopRequest() {
  g_stop_request = 0;
  reported = StopReason::kNone;
  reported_complete = 0;
  reported_total = 0;
}

void ReportSearchStop(int complete, int total, bool island_closed, const char* temp_file) {
  reported = static_cast<StopReason>(static_cast<int>(g_stop_request));
  reported_complete = complete;
  reported_total = total;
  std::cout << "\n\t***\tSearch stopped by " << ReasonText(reported) << " with " << complete
            << " of " << total << " replicates complete";
  if (island_closed) {
    std::cout << "; the island reached is closed and the optimal trees found so far are kept\n";
  } else {
    std::cout << "; no tree was kept, and " << temp_file << " does not hold this run's trees\n";
  }
  std::cout << std::flush;
}

StopReason SearchStopReason() { return reported; }

int SearchStopComplete() { return reported_complete; }

int SearchStopTotal() { return reported_total; }

int StopExitStatus(StopReason reason) {
  switch (reason) {
    case StopReason::kInterrupt:
      return 130;
    case StopReason::kTerminate:
      // 128 + SIGTERM (15), the shell's convention for a process ended by a signal.
      return 143;
    case StopReason::kTimeLimit:
      return 3;
    case StopReason::kNone:
      break;
  }
  return 0;
}
