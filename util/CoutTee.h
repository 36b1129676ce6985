#pragma once

#include <iostream>
#include <streambuf>
#include <string>

// While it lives (and is on), everything std::cout receives still goes
// where it went and is also kept: the transcript a checkpoint stores. A run
// that prints through a filter (the quiet console) keeps the text before the
// filter, so that printing it again through the same filter gives the same
// console.
class CoutTee : public std::streambuf {
 public:
  explicit CoutTee(bool on) : old_(on ? std::cout.rdbuf() : nullptr) {
    if (on) std::cout.rdbuf(this);
  }
  ~CoutTee() override {
    if (old_ != nullptr) std::cout.rdbuf(old_);
  }
  CoutTee(const CoutTee&) = delete;
  CoutTee& operator=(const CoutTee&) = delete;

  const std::string& Kept() const { return kept_; }
  // Where std::cout wrote before: text put there is not kept.
  std::ostream& Unkept() { return unkept_; }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    kept_ += traits_type::to_char_type(c);
    return old_->sputc(traits_type::to_char_type(c));
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    kept_.append(s, static_cast<size_t>(n));
    return old_->sputn(s, n);
  }
  int sync() override { return old_->pubsync(); }

 private:
  std::streambuf* old_;
  std::string kept_;
  std::ostream unkept_{old_};
};
