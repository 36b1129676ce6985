/*
 * Turns environment settings into yes-or-no answers and keeps no state between calls; a name list
 * is parsed only after the all-off setting has been ruled out.
 */
#include "search/FastPathSwitches.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "util/DeveloperSwitch.h"

bool PlainSearchRequested() {
  const char* v = std::getenv("MORVAKINE_PLAIN");
  // An unset variable counts as off, so the short circuit keeps a null v from strcmp.
  return DeveloperSwitchOn("MORVAKINE_PLAIN") &&
         (std::strcmp(v, "1") == 0 || std::strcmp(v, "all") == 0);
}

bool FastPathOff(const char* name) {
  if (PlainSearchRequested()) return true;
  const char* v = std::getenv("MORVAKINE_PLAIN");
  if (v == nullptr) return false;
  const size_t len = std::strlen(name);
  // Names separated by commas or blanks.
  for (const char* p = v; *p != '\0';) {
    while (*p == ',' || *p == ' ') ++p;
    const char* end = p;
    while (*end != '\0' && *end != ',' && *end != ' ') ++end;
    // Comparing lengths first demands a whole name: in "edges,known", "edge" (4) fails against
    // "edges" (5).
    if (static_cast<size_t>(end - p) == len && std::strncmp(p, name, len) == 0) return true;
    p = end;
  }
  return false;
}

bool FastPathVerifyRequested() { return DeveloperSwitchOn("MORVAKINE_VERIFY"); }

void FastPathMismatch(const char* what, double fast, double full) {
  // Nine significant digits tell any two different floats apart.
  std::fprintf(stderr, "MORVAKINE_VERIFY: %s differs: fast %.9g, full %.9g\n", what, fast, full);
  std::fflush(stderr);
  std::abort();
}
