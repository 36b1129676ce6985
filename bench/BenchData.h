#pragma once

// Data sets and trees for the benchmarks, built in code from the C library
// generator with a fixed seed, so every run times the same work.

#include <memory>
#include <streambuf>

#include "data/DATA.h"
#include "tree/NODE.h"

namespace bench {

// A matrix that evolved along a random tree: ntaxa taxa and nchrs
// morphological characters (every fifth ordered, 2 to 5 states, a change on
// a branch with chance 1 in 6, 5% missing cells). With strat, a
// stratigraphic character is appended whose ranges (of up to three of 16
// intervals) follow the tips' depth in that tree, so that younger clades
// sit higher. Seeds the C library generator with seed.
std::unique_ptr<DATA> MakeTreeData(int ntaxa, int nchrs, bool strat, unsigned int seed = 2026);

// A fresh tree array holding a random rooted binary tree of all ntaxa taxa
// drawn from the C library generator (which it does not seed). The caller
// owns it (delete[]).
NODE* MakeRandomTree(int ntaxa);

// Sends std::cout nowhere for the lifetime of the object: the search prints
// its progress while it works.
class MuteStdout {
 public:
  MuteStdout();
  ~MuteStdout();
  MuteStdout(const MuteStdout&) = delete;
  MuteStdout& operator=(const MuteStdout&) = delete;

 private:
  struct NullBuf : std::streambuf {
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
  };
  NullBuf null_;
  std::streambuf* old_;
};

}  // namespace bench
