/*
 * Runs the program and turns a run abort or memory exhaustion into an exit status.
 */
#include <cstdio>
#include <iostream>
#include <new>

#include "driver/CommandLineRun.h"
#include "util/Alloc.h"
#include "util/RunAbort.h"
#include "util/StandardOutput.h"

int main(int argc, char** argv) {
  PrepareStandardOutput();
  try {
    return RunFromCommandLine(argc, argv);
  } catch (const RunAbort& end) {
    // Pushes out messages still buffered before the status is returned.
    std::cout << std::flush;
    return end.status;
  } catch (const std::bad_alloc& error) {
    ReportOutOfMemory(error);
    return 1;
  }
}
