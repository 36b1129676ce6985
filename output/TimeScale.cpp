/*
 * Turns tab-separated text into the list of dated or undated intervals that the picture's time
 * axis looks up by number. ReadTimeScale gathers the whole file in memory and hands it to
 * ParseTimeScale, which splits, trims and checks one line at a time and stops at the first bad one
 * with a reason. After such a failure the scale still holds the units of the lines before it, so
 * use it only on true.
 */
#include "output/TimeScale.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace {

// No time scale has more units than this, nor a name longer.
const std::size_t kMaxUnits = 100000;
const std::size_t kMaxName = 200;
const std::size_t kMaxFileBytes = 16u << 20;

// Starts with one empty field, so f[0] exists even for an empty line; dropping '\r' lets CRLF
// files parse alike.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out(1);
  for (char c : line) {
    if (c == '\t') {
      out.emplace_back();
    } else if (c != '\r') {
      out.back() += c;
    }
  }
  return out;
}

std::string Trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

bool WholeNumber(const std::string& s, int& v) {
  // Nine digits at most, so atoi cannot overflow a 32-bit int.
  if (s.empty() || s.size() > 9) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  v = std::atoi(s.c_str());
  return true;
}

bool Age(const std::string& s, double& v) {
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  v = std::strtod(s.c_str(), &end);
  // strtod stops at trailing text ("12x") and accepts "inf" and "nan"; the end and isfinite tests
  // turn these down.
  return errno == 0 && end != nullptr && *end == '\0' && std::isfinite(v) && v >= 0;
}

}  // namespace

// The pointer leads into units and is void once that vector changes.
const TimeScale::Unit* TimeScale::Find(int interval) const {
  for (const Unit& u : units)
    if (u.interval == interval) return &u;
  return nullptr;
}

bool ParseTimeScale(const std::string& text, TimeScale& scale, std::string& reason) {
  scale.units.clear();
  std::istringstream in(text);
  std::string line;
  std::set<int> seen;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string where = "line " + std::to_string(number) + ": ";
    const std::vector<std::string> f = Fields(line);
    const std::string first = Trim(f[0]);
    if (first.empty() && f.size() == 1) continue;
    if (!first.empty() && first[0] == '#') continue;
    TimeScale::Unit u;
    if (!WholeNumber(first, u.interval)) {
      // Counts physical lines: a header below a comment line is an error.
      if (number == 1) continue;  // a header
      reason = where + "the interval number \"" + first + "\" is not a whole number";
      return false;
    }
    if (!seen.insert(u.interval).second) {
      reason = where + "interval " + first + " is given twice";
      return false;
    }
    if (f.size() > 1) u.name = Trim(f[1]);
    if (u.name.size() > kMaxName) {
      reason = where + "the name is longer than " + std::to_string(kMaxName) + " bytes";
      return false;
    }
    const std::string base = f.size() > 2 ? Trim(f[2]) : "";
    const std::string top = f.size() > 3 ? Trim(f[3]) : "";
    if (!base.empty() || !top.empty()) {
      // Age fails on an empty string, so one age without the other ends here.
      if (!Age(base, u.base) || !Age(top, u.top)) {
        reason = where + "the base and top ages must both be ages in Ma (or both left empty)";
        return false;
      }
      // Equal ages pass.
      if (u.top > u.base) {
        reason = where + "the top age is older than the base age";
        return false;
      }
      u.dated = true;
    }
    if (scale.units.size() >= kMaxUnits) {
      reason = where + "more than " + std::to_string(kMaxUnits) + " intervals";
      return false;
    }
    scale.units.push_back(u);
  }
  if (scale.units.empty()) {
    reason = "no interval in it";
    return false;
  }
  return true;
}

bool ReadTimeScale(const std::string& path, TimeScale& scale, std::string& reason) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    reason = "it cannot be opened";
    return false;
  }
  std::string text;
  char buffer[65536];
  // The last, short read sets failbit but still delivers bytes; without the gcount test the file's
  // tail would be lost.
  while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(file.gcount()));
    if (text.size() > kMaxFileBytes) {
      reason = "it is larger than a time scale can be";
      return false;
    }
  }
  if (file.bad()) {
    reason = "it cannot be read";
    return false;
  }
  return ParseTimeScale(text, scale, reason);
}
