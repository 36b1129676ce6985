/*
 * Judges the variable by its text alone: even "00" counts as on.
 */
#include "util/DeveloperSwitch.h"

#include <cstdlib>

bool DeveloperSwitchOn(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && v[0] != '\0' && !(v[0] == '0' && v[1] == '\0');
}
