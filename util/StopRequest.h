#pragma once

#include <atomic>
#include <csignal>

// A request to stop the search early: an interrupt (SIGINT), a termination
// request (SIGTERM) or the end of the run's time limit. The signal handlers
// only set one flag; the search looks at it at each candidate tree, winds
// down as a finished replicate would, and the run then writes what it found.

enum class StopReason : int { kNone = 0, kInterrupt = 1, kTerminate = 2, kTimeLimit = 3 };

// The reason a stop signal stands for (SIGINT, SIGTERM, and SIGALRM for
// the time limit), and the signal that makes a reason's request in another
// process (0 for kNone). Plain switches: safe in a signal handler.
inline StopReason StopReasonOfSignal(int sig) {
  return sig == SIGINT    ? StopReason::kInterrupt
         : sig == SIGTERM ? StopReason::kTerminate
                          : StopReason::kTimeLimit;
}
inline int SignalOfStopReason(StopReason reason) {
  switch (reason) {
    case StopReason::kInterrupt:
      return SIGINT;
    case StopReason::kTerminate:
      return SIGTERM;
    case StopReason::kTimeLimit:
      return SIGALRM;
    case StopReason::kNone:
      break;
  }
  return 0;
}

// Set by the handlers (the first request wins); read by the search. The
// handlers run on the main thread while the search runs on a thread of its
// own: a lock-free atomic is safe in a handler and between the threads.
extern std::atomic<int> g_stop_request;
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler sets it");

// True once a stop was requested. Cheap enough for the innermost loops.
inline bool StopRequested() { return g_stop_request != 0; }

// Installs the SIGINT, SIGTERM and time-limit handlers for the analysis and
// clears any earlier request. A time limit of 0 seconds means none; others
// count to the microsecond (at least one). A second SIGINT after a stop
// request ends the program at once (status 130).
void InstallStopHandlers(double time_limit_seconds);
// Puts the earlier handlers back and cancels the time limit.
void RestoreStopHandlers();
// Sets the request as a handler would (for tests and the time limit).
void RequestStop(StopReason reason);
// Clears the request and what the search reported.
void ClearStopRequest();

// Called by the search when it stopped early: prints the one "***" line
// that says why, how many of the replicates were complete, and, when no
// island was closed in this run, that the intermediate tree file does not
// hold this run's trees. From then on SearchStopReason names the reason.
void ReportSearchStop(int complete, int total, bool island_closed, const char* temp_file);
// The reason the last search stopped early, or kNone when it ran to its end.
StopReason SearchStopReason();
// The replicates complete, and in all, when the last search stopped early
// (0 for a search that ran to its end).
int SearchStopComplete();
int SearchStopTotal();
// The exit status of a run stopped for reason: 130 (SIGINT), 143 (SIGTERM),
// 3 (time limit); 0 for kNone.
int StopExitStatus(StopReason reason);
