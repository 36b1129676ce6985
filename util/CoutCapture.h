#pragma once

#include <iostream>
#include <sstream>
#include <string>

// Collects what std::cout receives while it lives, then puts the old buffer
// back. Independent replicates print each replicate's lines into one of
// these so that they can be renumbered and sent to the first rank; the
// tests read what a step printed the same way.
class CoutCapture {
 public:
  CoutCapture() : old_(std::cout.rdbuf(buffer_.rdbuf())) {}
  ~CoutCapture() { std::cout.rdbuf(old_); }
  CoutCapture(const CoutCapture&) = delete;
  CoutCapture& operator=(const CoutCapture&) = delete;
  std::string Text() const { return buffer_.str(); }

 private:
  std::ostringstream buffer_;
  std::streambuf* old_;
};
