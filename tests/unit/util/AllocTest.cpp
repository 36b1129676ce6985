#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tests/support/CoutCapture.h"
#include "tests/support/ScratchFiles.h"
#include "util/Alloc.h"

TEST(Alloc, MatricesAreClearedAndShaped) {
  bool** b = bmatrix(4, 3);
  for (int r = 0; r < 4; r++)
    for (int c = 0; c < 3; c++) EXPECT_FALSE(b[r][c]);
  free_matrix(b, 4);

  unsigned long long** u = ullmatrix(2, 5);
  for (int r = 0; r < 2; r++)
    for (int c = 0; c < 5; c++) EXPECT_EQ(u[r][c], 0ULL);
  free_matrix(u, 2);
}

TEST(Alloc, CubeIsClearedAndAddressable) {
  bool*** q = bcube(3, 4, 5);
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 4; j++)
      for (int k = 0; k < 5; k++) EXPECT_FALSE(q[i][j][k]);
  q[2][3][4] = true;
  EXPECT_TRUE(q[2][3][4]);
  free_cube(q, 3, 4);
}

TEST(Alloc, StringRowsAreWritableBuffers) {
  char** s = smatrix(3, 30);
  for (int r = 0; r < 3; r++) s[r][0] = '\0';
  EXPECT_STREQ(s[1], "");
  free_matrix(s, 3);
}

TEST(Alloc, ZeroAndNegativeCountsGiveEmptyArrays) {
  bool** b = bmatrix(0, 5);
  free_matrix(b, 0);
  int** m = imatrix(-3, 2);
  free_matrix(m, -3);
  float* v = fvector(0);
  free_vector(v);
}

// Requests are measured against the memory available now, not the
// physical memory: a machine whose memory is mostly in use has little.
TEST(Alloc, AvailableMemoryIsWhatTheSystemCanStillGive) {
  const testsupport::TempFile busy("morvakine-meminfo",
                                   "MemTotal:       24680644 kB\nMemFree:          100000 kB\n"
                                   "MemAvailable:     204800 kB\nBuffers:           12 kB\n");
  EXPECT_EQ(AvailableMemory(busy.c_str()), 204800.0L * 1024);
  // Without the estimate (older systems), the physical memory.
  const testsupport::TempFile old("morvakine-meminfo",
                                  "MemTotal:       24680644 kB\nMemFree:  100 kB\n");
  const long double physical =
      static_cast<long double>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGE_SIZE);
  EXPECT_EQ(AvailableMemory(old.c_str()), physical);
  EXPECT_EQ(AvailableMemory("/nonexistent/meminfo"), physical);
  // The machine's own figure is below its physical memory.
  EXPECT_GT(AvailableMemory(), 0);
  EXPECT_LE(AvailableMemory(), physical);
}

// A request beyond what is available fails before anything is made, and
// the report says how much was needed, how much there was and the advice
// in force where the request was made.
TEST(Alloc, ShortfallIsReportedWithTheFiguresAndTheAdvice) {
  const long double mib = 1024.0L * 1024;
  const long double too_much = (std::ceil(AvailableMemory() / mib) + 4096) * mib;
  std::string report;
  {
    const MemoryAdvice outer("Use fewer taxa.");
    {
      const MemoryAdvice advice("Lower MAXTREES.");
      try {
        RequireMemory(too_much);
        ADD_FAILURE() << "no shortfall";
      } catch (const std::bad_alloc& error) {
        testsupport::CoutCapture out;
        ReportOutOfMemory(error);
        report = out.Text();
      }
    }
    try {
      RequireMemory(too_much);
    } catch (const MemoryShortfall& error) {
      EXPECT_EQ(error.advice, "Use fewer taxa.");
    }
  }
  EXPECT_NE(report.find("***\tOut of memory: the data set is too large for this machine."),
            std::string::npos)
      << report;
  const std::string needed = std::to_string(static_cast<long long>(too_much / mib));
  EXPECT_NE(report.find("This step of the run needs " + needed + " MiB of memory; "),
            std::string::npos)
      << report;
  EXPECT_NE(report.find(" MiB are available. Lower MAXTREES.\n"), std::string::npos) << report;
  // Plain exhaustion has no figures.
  const std::string plain = testsupport::Captured([] { ReportOutOfMemory(std::bad_alloc()); });
  EXPECT_EQ(plain.find("This step"), std::string::npos);
}
