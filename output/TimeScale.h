#pragma once

#include <string>
#include <vector>

// The names and ages of the stratigraphic intervals, for the time axis of
// the picture (the numbers alone say nothing of zones, stages or Ma). Read
// from a tab-separated file of one interval a line: the interval number as
// the matrix numbers it, its name, its base age and its top age in Ma (the
// base the older, so the larger). The two ages may be left empty together
// (not one alone), and so may the name; blank lines, lines starting with '#' and a first line whose
// first field is not a number (a header) are skipped.
struct TimeScale {
  struct Unit {
    int interval = 0;
    std::string name;
    bool dated = false;  // base and top given
    double base = 0, top = 0;
  };
  std::vector<Unit> units;  // in the order of the file

  // The unit of interval i, or null.
  const Unit* Find(int interval) const;
};

// Reads text into scale; false with a reason naming the line when a line is
// not a time scale line (a number that is not one, a top older than its
// base, an interval given twice, more than the lines a scale can have).
bool ParseTimeScale(const std::string& text, TimeScale& scale, std::string& reason);
// The same from a file; false with a reason when it cannot be read.
bool ReadTimeScale(const std::string& path, TimeScale& scale, std::string& reason);
