#pragma once

#include <iostream>
#include <sstream>
#include <streambuf>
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

// Throws away what std::cout receives while it lives (flushing what came
// before), for steps whose lines belong to no result, such as the ancestor
// searches on the random trees of a fit test.
class CoutDiscard {
 public:
  CoutDiscard() : old_((std::cout.flush(), std::cout.rdbuf(&null_))) {}
  ~CoutDiscard() { std::cout.rdbuf(old_); }
  CoutDiscard(const CoutDiscard&) = delete;
  CoutDiscard& operator=(const CoutDiscard&) = delete;

 private:
  struct Null : std::streambuf {
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  };
  Null null_;
  std::streambuf* old_;
};
