#pragma once

#include <gtest/gtest.h>

#include <string>

#include "data/DATA.h"
#include "tests/support/CoutCapture.h"
#include "tests/support/ScratchFiles.h"
#include "util/RunAbort.h"

namespace datatest {

using testsupport::Captured;

// What running a step printed, and whether a RunAbort ended it (with its
// status).
struct Outcome {
  std::string out;
  bool aborted = false;
  int status = 0;
};

// Runs f, capturing standard output and catching the RunAbort that ends it.
template <typename F>
Outcome RunCaptured(F f) {
  Outcome r;
  testsupport::CoutCapture capture;
  try {
    f();
  } catch (const RunAbort& e) {
    r.aborted = true;
    r.status = e.status;
  }
  r.out = capture.Text();
  return r;
}

// What reading a matrix text gave: the output, whether the run ended, and
// what the reader returned.
struct ReadResult : Outcome {
  bool read = false;
};

// Sets the counts and reads the rows of text from byte offset into d, with
// the cells written as format says, capturing standard output.
inline ReadResult ReadRows(DATA& d, int ntaxa, int nchrs, const std::string& text, long offset = 0,
                           const MatrixFormat& format = MatrixFormat()) {
  const testsupport::TempFile file("morvakine_data", text);
  std::string path = file.path();
  d.SetNTaxa(ntaxa);
  d.SetNChrs(nchrs);
  ReadResult r;
  static_cast<Outcome&>(r) =
      RunCaptured([&] { r.read = d.MakeMatrixFromFile(&path[0], offset, format); });
  return r;
}

// Expects step(d), on a DATA made without counts, to report what it lacks
// in turn: "<what> without nchrs", then (the characters counted) ntaxa,
// then (the taxa counted) matrix.
template <typename F>
void ExpectNeedsCountsAndMatrix(const std::string& what, F step) {
  const std::string prefix = "\n\n***\t" + what + " without ";
  DATA d;
  EXPECT_EQ(Captured([&] { step(d); }), prefix + "nchrs\n");
  d.SetNChrs(2);
  EXPECT_EQ(Captured([&] { step(d); }), prefix + "ntaxa\n");
  d.SetNTaxa(2);
  EXPECT_EQ(Captured([&] { step(d); }), prefix + "matrix\n");
}

}  // namespace datatest
