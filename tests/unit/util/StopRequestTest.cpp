#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>

#include "util/StopRequest.h"

namespace {

// Runs body in a child process and returns its exit status (-1 when a
// signal ended it), so that real signals can be sent without touching the
// test runner.
template <typename Body>
int StatusOfChild(Body body) {
  const pid_t pid = fork();
  if (pid == 0) {
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The first signal only sets the request (the child carries on and reports
// it); a second SIGINT ends at once with 130.
TEST(StopHandlers, FirstSignalRequestsSecondInterruptEnds) {
  const struct {
    int signal;
    StopReason reason;
  } cases[] = {{SIGINT, StopReason::kInterrupt}, {SIGTERM, StopReason::kTerminate}};
  for (const auto& c : cases) {
    EXPECT_EQ(StatusOfChild([&] {
                InstallStopHandlers(0);
                raise(c.signal);
                return static_cast<int>(g_stop_request) == static_cast<int>(c.reason) ? 7 : 1;
              }),
              7)
        << c.signal;
  }
  EXPECT_EQ(StatusOfChild([] {
              InstallStopHandlers(0);
              raise(SIGTERM);
              raise(SIGTERM);  // a second SIGTERM changes nothing
              raise(SIGINT);
              return 1;
            }),
            130);
}

TEST(StopHandlers, TimeLimitRequestsAStop) {
  EXPECT_EQ(
      StatusOfChild([] {
        InstallStopHandlers(1);
        while (!StopRequested()) pause();
        return static_cast<int>(g_stop_request) == static_cast<int>(StopReason::kTimeLimit) ? 7 : 1;
      }),
      7);
}

// A limit below a second is a limit of its own length, and a tiny one is
// a limit too, not none: each has run out well before a second would.
TEST(StopHandlers, FractionsOfASecondCount) {
  for (const double limit : {0.05, 1e-9}) {
    EXPECT_EQ(StatusOfChild([limit] {
                const auto start = std::chrono::steady_clock::now();
                InstallStopHandlers(limit);
                while (!StopRequested()) {
                  if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(900))
                    return 1;
                }
                return static_cast<int>(g_stop_request) == static_cast<int>(StopReason::kTimeLimit)
                           ? 7
                           : 2;
              }),
              7)
        << limit;
  }
}

// After the handlers are put back, SIGINT has its earlier action again;
// installing them clears an earlier request.
TEST(StopHandlers, RestoreAndClear) {
  EXPECT_EQ(StatusOfChild([] {
              signal(SIGINT, SIG_IGN);
              InstallStopHandlers(0);
              raise(SIGINT);
              RestoreStopHandlers();
              InstallStopHandlers(0);
              if (StopRequested()) return 1;
              RestoreStopHandlers();
              raise(SIGINT);  // ignored again
              return StopRequested() ? 1 : 7;
            }),
            7);
}

}  // namespace
