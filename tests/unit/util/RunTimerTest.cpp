/*
 * Checks the text of the run-time line for chosen lengths and that elapsed time is not negative.
 */
#include <gtest/gtest.h>

#include <string>

#include "util/RunTimer.h"

TEST(RunTimer, FormsOfTheRunTimeLine) {
  struct Case {
    long seconds;
    const char* line;
  };
  // The form changes after 60 seconds, not at it, and likewise 3600 still prints as 60:00 while
  // 3660 gains an hours field.
  const Case cases[] = {
      {0, "\n\n Total Run-time:\t0 seconds\n"},
      {60, "\n\n Total Run-time:\t60 seconds\n"},
      {61, "\n\n Total Run-time:\t1:01\n"},
      {59 * 60 + 59, "\n\n Total Run-time:\t59:59\n"},
      {3600, "\n\n Total Run-time:\t60:00\n"},
      {3660, "\n\n Total Run-time:\t1:01:00\n"},
      {36000, "\n\n Total Run-time:\t10:00:00\n"},
      {3600 + 9 * 60 + 9, "\n\n Total Run-time:\t1:09:09\n"},
  };
  char buffer[96];
  for (const Case& c : cases) {
    EXPECT_EQ(std::string(FormatRunTime(c.seconds, buffer, sizeof buffer)), c.line)
        << c.seconds << " seconds";
  }
}

TEST(RunTimer, ElapsedTimeIsNeverNegative) { EXPECT_GE(GetClockTime(ClockIn()), 0); }
