// The progress line: at most one line a second however often it is fed,
// trees per second over the time since the line before, and on a terminal
// each line written over the one before.

#include <gtest/gtest.h>

#include <sstream>

#include "util/ProgressLine.h"

TEST(ProgressLine, AtMostOneLineASecond) {
  double now = 100.0;
  std::ostringstream out;
  {
    ProgressLine line(out, false, [&now] { return now; });
    ProgressFigures f;
    f.reps = 10;
    // Fed every tenth of a second for 3 seconds: lines at 1, 2 and 3 s, the
    // first 10000 trees in 1.005 s.
    for (int k = 1; k <= 30; ++k) {
      now = 100.0 + 0.1 * k + 0.005;
      f.rep = 1 + k / 10;
      f.judged = 1000LL * k;
      f.best_known = k > 5;
      f.best_debt = 212.5f;
      line.Report(f);
    }
  }
  EXPECT_EQ(out.str(),
            "morvakine: 0:00:01  replicate 2 of 10  best debt 212.5  9950 trees/s\n"
            "morvakine: 0:00:02  replicate 3 of 10  best debt 212.5  10000 trees/s\n"
            "morvakine: 0:00:03  replicate 4 of 10  best debt 212.5  10000 trees/s\n");
}

TEST(ProgressLine, OnATerminalLinesOverwriteAndEndOnce) {
  double now = 0.0;
  std::ostringstream out;
  ProgressLine line(out, true, [&now] { return now; });
  ProgressFigures f;
  f.rep = 1;
  f.reps = 1;
  line.Report(f);  // too early: nothing
  EXPECT_EQ(out.str(), "");
  now = 3725.0;  // 1:02:05
  line.Report(f);
  now = 3727.0;
  f.judged = 50;
  line.Report(f);
  line.Finish();
  line.Finish();
  EXPECT_EQ(out.str(),
            "\rmorvakine: 1:02:05  replicate 1 of 1  0 trees/s\033[K"
            "\rmorvakine: 1:02:07  replicate 1 of 1  25 trees/s\033[K\n");
}

// A search with a hit target says how many replicates have found the best
// debt so far; without one the line has no such field.
TEST(ProgressLine, HitsOfAHitTarget) {
  ProgressFigures f;
  f.rep = 4;
  f.reps = 100;
  f.best_known = true;
  f.best_debt = 575;
  f.hits = 2;
  f.hits_wanted = 5;
  EXPECT_EQ(ProgressLine::Text(f, 61, 1200.4),
            "morvakine: 0:01:01  replicate 4 of 100  best debt 575  hits 2 of 5  1200 trees/s");
  f.hits_wanted = 0;
  EXPECT_EQ(ProgressLine::Text(f, 61, 1200.4),
            "morvakine: 0:01:01  replicate 4 of 100  best debt 575  1200 trees/s");
}
