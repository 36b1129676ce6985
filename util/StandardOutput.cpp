#include "util/StandardOutput.h"

#include <csignal>
#include <cstdio>

void PrepareStandardOutput() {
  std::signal(SIGPIPE, SIG_IGN);
  // The standard C++ streams write through C's stdout (they are kept in
  // step with it), so its buffering is theirs.
  std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
}
