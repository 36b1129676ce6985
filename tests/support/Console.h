#pragma once

#include <iostream>
#include <sstream>
#include <string>

#include "tests/support/CoutCapture.h"

namespace testsupport {

// Standard input reads `input` and standard output is collected while the
// object lives, for code that asks the user something. Both streams' states
// are cleared on the way in and out.
class Console {
 public:
  explicit Console(const std::string& input = "")
      : in_(input), old_in_(std::cin.rdbuf(in_.rdbuf())) {
    std::cin.clear();
  }
  ~Console() {
    std::cin.rdbuf(old_in_);
    std::cin.clear();
  }
  std::string Text() const { return out_.Text(); }

 private:
  std::istringstream in_;
  std::streambuf* old_in_;
  CoutCapture out_;
};

}  // namespace testsupport
