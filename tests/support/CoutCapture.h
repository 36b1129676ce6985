#pragma once

#include "util/CoutCapture.h"

namespace testsupport {

// The program's own capture of standard output (util/CoutCapture.h).
using ::CoutCapture;

}  // namespace testsupport
