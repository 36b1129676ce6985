#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tests/support/Files.h"
#include "tests/support/ScratchFiles.h"
#include "util/StandardOutput.h"

namespace {

using testsupport::ReadFile;

// Runs body in a child process whose standard output is the file path,
// after PrepareStandardOutput; the child ends at once with body's status,
// without flushing anything, as a killed run would.
int InChild(const std::string& path, int (*body)(const std::string&)) {
  const pid_t child = fork();
  if (child == 0) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || dup2(fd, 1) < 0) _exit(90);
    PrepareStandardOutput();
    _exit(body(path));
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// Output to a file reaches it line by line: a finished line is there at
// once, an unfinished one is not (lines, not characters).
int LinesReachTheFile(const std::string& path) {
  std::cout << "AddSeqRep 1 of 10\t0 optimal trees\n";
  std::cout << "\t*** Unoptimal Island found with 3 trees of length 12\n";
  if (ReadFile(path) !=
      "AddSeqRep 1 of 10\t0 optimal trees\n\t*** Unoptimal Island found with 3 trees of length "
      "12\n")
    return 1;
  std::cout << "\tBeginning search";
  return ReadFile(path).find("Beginning") == std::string::npos ? 0 : 2;
}

// A reader that went away makes writes fail, not the process end.
int BrokenPipeIsNotFatal(const std::string&) {
  int ends[2];
  if (pipe(ends) != 0) return 3;
  close(ends[0]);
  std::fflush(stdout);
  if (dup2(ends[1], 1) < 0) return 4;
  std::cout << "a line nobody reads\n" << std::flush;
  return std::ferror(stdout) ? 0 : 5;
}

TEST(StandardOutput, LinesReachAFileAsTheyEnd) {
  const testsupport::TempFile file("morvakine-stdout");
  EXPECT_EQ(InChild(file.path(), LinesReachTheFile), 0);
}

TEST(StandardOutput, ReaderGoingAwayDoesNotEndTheRun) {
  const testsupport::TempFile file("morvakine-stdout");
  EXPECT_EQ(InChild(file.path(), BrokenPipeIsNotFatal), 0);
}

}  // namespace
