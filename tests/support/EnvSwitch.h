#pragma once

#include <cstdlib>

namespace testsupport {

// An environment switch of the program (MORVAKINE_PLAIN, ...) set while the
// object lives: to value, or to "1" when on, or unset (null value, or off);
// unset again when the object goes.
class EnvSwitch {
 public:
  EnvSwitch(const char* name, const char* value) : name_(name) {
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  EnvSwitch(const char* name, bool on) : EnvSwitch(name, on ? "1" : nullptr) {}
  ~EnvSwitch() { unsetenv(name_); }
  EnvSwitch(const EnvSwitch&) = delete;
  EnvSwitch& operator=(const EnvSwitch&) = delete;

 private:
  const char* name_;
};

}  // namespace testsupport
