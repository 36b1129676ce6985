#include "search/FastPathSwitches.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool SwitchOn(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && v[0] != '\0' && std::strcmp(v, "0") != 0;
}

}  // namespace

bool PlainSearchRequested() { return SwitchOn("MORVAKINE_PLAIN"); }

bool FastPathVerifyRequested() { return SwitchOn("MORVAKINE_VERIFY"); }

void FastPathMismatch(const char* what, double fast, double full) {
  std::fprintf(stderr, "MORVAKINE_VERIFY: %s differs: fast %.9g, full %.9g\n", what, fast, full);
  std::fflush(stderr);
  std::abort();
}
