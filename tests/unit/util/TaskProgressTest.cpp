// The progress of independent tasks: done/total, the time taken and the
// time left at the pace so far, and the times as a person reads them.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "util/TaskProgress.h"

TEST(TaskProgress, DoneTotalElapsedAndTimeLeft) {
  const struct {
    int done, total;
    double elapsed;
    const char* text;
  } cases[] = {
      {0, 10, 0.2, "Decay searches: 0/10, 0s elapsed"},
      {3, 10, 30.0, "Decay searches: 3/10, 30s elapsed, about 1m10s left"},
      {1, 100, 125.0, "Decay searches: 1/100, 2m05s elapsed, about 3h26m left"},
      {10, 10, 59.6, "Decay searches: 10/10, 1m00s elapsed"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TaskProgress::Text("Decay searches", c.done, c.total, c.elapsed), c.text);
}

TEST(TaskProgress, OneLineRewrittenAndEndedWhenAllAreDone) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  TaskProgress shown("Pseudo-replicates", true, out);
  shown.Show(1, 2);
  shown.Show(2, 2);
  TaskProgress hidden("Pseudo-replicates", false, out);
  hidden.Show(1, 2);
  std::rewind(out);
  std::string text;
  for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
  std::fclose(out);
  EXPECT_EQ(text,
            "\r\tPseudo-replicates: 1/2, 0s elapsed, about 0s left    "
            "\r\tPseudo-replicates: 2/2, 0s elapsed    \n");
}
