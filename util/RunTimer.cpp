/*
 * Measures elapsed time by subtracting two whole-second clock readings and formats it into a
 * buffer the caller owns.
 */
#include "util/RunTimer.h"

#include <cstdio>
#include <ctime>
#include <iostream>

long ClockIn() { return static_cast<long>(time(nullptr)); }

long GetClockTime(long start) { return ClockIn() - start; }

const char* FormatRunTime(long d, char* buffer, int size) {
  if (d <= 60) {
    snprintf(buffer, size, "\n\n Total Run-time:\t%ld seconds\n", d);
    return buffer;
  }
  long m = d / 60;
  long s = d % 60;
  // 3600 gives m = 60 and still prints 60:00; 3661 gives m = 61 and goes on to 1:01:01.
  if (m <= 60) {
    snprintf(buffer, size, "\n\n Total Run-time:\t%ld:%s%ld\n", m, s <= 9 ? "0" : "", s);
    return buffer;
  }
  long h = m / 60;
  long r = m % 60;
  snprintf(buffer, size, "\n\n Total Run-time:\t%ld:%s%ld:%s%ld\n", h, r <= 9 ? "0" : "", r,
           s <= 9 ? "0" : "", s);
  return buffer;
}

void ClockOut(long start) {
  char line[96];
  std::cout << FormatRunTime(GetClockTime(start), line, sizeof line) << std::flush;
}
