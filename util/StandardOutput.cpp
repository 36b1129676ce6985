#include "util/StandardOutput.h"

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iostream>

void PrepareStandardOutput() {
  std::signal(SIGPIPE, SIG_IGN);
  // The standard C++ streams write through C's stdout (they are kept in
  // step with it), so its buffering is theirs.
  std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
}

bool StandardOutputLost() {
  std::cout.flush();
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return false;
  // A pipe or a socket refuses writes only once its reader has gone (the
  // run piped into `head`): the reader chose to stop reading.
  struct stat s;
  if (fstat(STDOUT_FILENO, &s) == 0 && (S_ISFIFO(s.st_mode) || S_ISSOCK(s.st_mode))) return false;
  std::cerr << "morvakine: writing the transcript to standard output failed (a full disk or "
               "device, or a write error); the transcript is incomplete\n";
  return true;
}
