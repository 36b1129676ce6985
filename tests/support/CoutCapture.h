#pragma once

#include <string>

#include "util/CoutCapture.h"

namespace testsupport {

// The program's own capture of standard output (util/CoutCapture.h).
using ::CoutCapture;

// What f writes to standard output.
template <typename F>
std::string Captured(F f) {
  CoutCapture capture;
  f();
  return capture.Text();
}

}  // namespace testsupport
