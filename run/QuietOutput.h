#pragma once

#include <iosfwd>
#include <streambuf>
#include <string>

// The console of a quiet run (--quiet): standard output passes through a
// line filter that keeps the replicate lines ("AddSeqRep ..."), the line of
// a resumed run ("Resumed from the checkpoint ..."), every line
// with a warning or an error ("***", "not found" and the names closest to
// the one not found, "No valid matrix") and everything from the island
// table on (the table, the stop and limit lines, the file written, the run
// time), or from the score table on in a run that scores given trees. The rest of the progress (the
// start-up box, the block echo, the search banner, the swap lines) is left
// out, and so are empty lines before the island table.
class QuietLineFilter : public std::streambuf {
 public:
  explicit QuietLineFilter(std::streambuf* out) : out_(out) {}
  // The last line, if it did not end in a line end, is judged as it stands.
  ~QuietLineFilter() override;
  QuietLineFilter(const QuietLineFilter&) = delete;
  QuietLineFilter& operator=(const QuietLineFilter&) = delete;

  // Whether a whole line (without its line end) is printed; from the island
  // table header on every line is.
  bool Keeps(const std::string& line);

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  void EndLine(bool with_line_end);
  std::streambuf* out_;
  std::string line_;
  bool all_from_here_ = false;
};

// Puts the filter in front of std::cout for its lifetime when quiet is set;
// does nothing otherwise.
class QuietConsole {
 public:
  explicit QuietConsole(bool quiet);
  ~QuietConsole();
  QuietConsole(const QuietConsole&) = delete;
  QuietConsole& operator=(const QuietConsole&) = delete;

 private:
  QuietLineFilter* filter_ = nullptr;
  std::streambuf* saved_ = nullptr;
};
