#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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
