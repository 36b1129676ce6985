#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "data/DATA.h"
#include "tests/support/CoutCapture.h"
#include "util/RunAbort.h"

namespace readertest {

using testsupport::CoutCapture;

// A NEXUS text written to a fresh file under the test temporary directory
// and opened for reading, as the driver's stream is. The matrix readers get
// path() to re-open the same file.
class NexusFile {
 public:
  explicit NexusFile(const std::string& text) {
    static int serial = 0;
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string base = std::string("readers_") + info->test_suite_name() + "_" + info->name() +
                       "_" + std::to_string(serial++) + ".nex";
    for (char& c : base) {
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.') c = '_';
    }
    path_ = testing::TempDir() + base;
    std::ofstream(path_, std::ios::binary) << text;
    in_.open(path_);
  }
  std::ifstream& in() { return in_; }
  char* path() { return &path_[0]; }
  // Everything left in the stream from where the reader stopped.
  std::string Rest() {
    std::string rest;
    char c;
    while (in_.get(c)) rest += c;
    return rest;
  }

 private:
  std::string path_;
  std::ifstream in_;
};

}  // namespace readertest
