#pragma once

// Wall-clock run timer in whole seconds.

// The current calendar time in seconds.
long ClockIn();
// Prints the run time since start: seconds up to 60, then m:ss up to 60
// minutes, then h:mm:ss.
void ClockOut(long start);
// Seconds elapsed since start, without output.
long GetClockTime(long start);
// The run-time line for an elapsed number of seconds (what ClockOut prints).
const char* FormatRunTime(long seconds, char* buffer, int size);
