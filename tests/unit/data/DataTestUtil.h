#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/DATA.h"
#include "util/RunAbort.h"

namespace datatest {

// Writes text to a fresh file under the test temporary directory; returns
// its path.
inline std::string WriteTemp(const std::string& text) {
  static int serial = 0;
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string path = testing::TempDir() + "data_" + info->test_suite_name() + "_" + info->name() +
                     "_" + std::to_string(serial++) + ".txt";
  for (char& c : path) {
    if (c == '/' && &c != &path[0]) continue;
    if (!std::isalnum((unsigned char)c) && c != '.' && c != '_' && c != '/') c = '_';
  }
  std::ofstream out(path, std::ios::binary);
  out << text;
  return path;
}

// What reading a matrix text gave: the output and whether the run ended.
struct ReadResult {
  std::string out;
  bool aborted = false;
  int status = 0;
  bool read = false;
};

// Sets the counts and reads the rows of text from byte offset into d, with
// the cells written as format says, capturing standard output.
inline ReadResult ReadRows(DATA& d, int ntaxa, int nchrs, const std::string& text, long offset = 0,
                           const MatrixFormat& format = MatrixFormat()) {
  std::string path = WriteTemp(text);
  d.SetNTaxa(ntaxa);
  d.SetNChrs(nchrs);
  ReadResult r;
  testing::internal::CaptureStdout();
  try {
    r.read = d.MakeMatrixFromFile(&path[0], offset, format);
  } catch (const RunAbort& e) {
    r.aborted = true;
    r.status = e.status;
  }
  r.out = testing::internal::GetCapturedStdout();
  return r;
}

// Captures what f writes to standard output.
template <typename F>
std::string Captured(F f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

}  // namespace datatest
