#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "output/SafeFile.h"
#include "tests/support/Files.h"
#include "tests/support/ScratchFiles.h"

namespace {

using testsupport::ReadFile;

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A fresh folder per test, so that stray temporary files can be counted.
class SafeFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsupport::MakeScratchDir("morvakine-safefile");
    path_ = dir_ + "/result.nex";
    WriteFile(path_, "earlier results\n");
  }
  void TearDown() override {
    for (const std::string& name : Entries()) std::remove((dir_ + "/" + name).c_str());
    rmdir((dir_ + "/sub").c_str());
    rmdir(dir_.c_str());
  }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    DIR* d = opendir(dir_.c_str());
    if (d == nullptr) return names;
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
    return names;
  }
  std::string dir_, path_;
};

TEST_F(SafeFileTest, OldFileStaysUntilCommitThenIsReplacedWhole) {
  {
    SafeFile file(path_.c_str());
    ASSERT_NE(file.stream(), nullptr) << file.reason();
    std::fputs("new results\n", file.stream());
    std::fflush(file.stream());
    // A run killed here leaves the earlier file as it was.
    EXPECT_EQ(ReadFile(path_), "earlier results\n");
    ASSERT_TRUE(file.Commit()) << file.reason();
  }
  EXPECT_EQ(ReadFile(path_), "new results\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"result.nex"});
}

TEST_F(SafeFileTest, FileNotCommittedLeavesNoTraceAndTheOldFile) {
  {
    SafeFile file(path_.c_str());
    ASSERT_NE(file.stream(), nullptr);
    std::fputs("half a tree file", file.stream());
  }
  EXPECT_EQ(ReadFile(path_), "earlier results\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"result.nex"});
}

TEST_F(SafeFileTest, NewFileGetsTheUsualPermissions) {
  const mode_t old_mask = umask(022);
  std::remove(path_.c_str());
  {
    SafeFile file(path_.c_str());
    ASSERT_TRUE(file.Commit());
  }
  umask(old_mask);
  struct stat st;
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

// Places where the file cannot go: the reason is the system's, nothing is
// left behind and the old file (where there is one) is unchanged.
TEST_F(SafeFileTest, FailuresGiveTheSystemsReason) {
  ASSERT_EQ(mkdir((dir_ + "/sub").c_str(), 0755), 0);
  struct Case {
    std::string path, reason;
  } cases[] = {
      {dir_ + "/missing/result.nex", "No such file or directory"},
      {dir_ + "/sub", "Is a directory"},
  };
  for (const Case& c : cases) {
    const int before = SafeFile::Failures();
    {
      SafeFile file(c.path.c_str());
      if (file.stream() != nullptr) std::fputs("trees\n", file.stream());
      EXPECT_FALSE(file.Commit()) << c.path;
      EXPECT_EQ(file.reason(), c.reason) << c.path;
    }
    EXPECT_EQ(SafeFile::Failures(), before + 1) << c.path;
  }
  std::vector<std::string> left = Entries();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"result.nex", "sub"}));
  EXPECT_EQ(ReadFile(path_), "earlier results\n");
}

// A full disk: every write to /dev/full fails with ENOSPC once it reaches
// the device, which the flush at the end reports.
TEST(FinishStream, FullDiskIsAFailureWithItsReason) {
  FILE* out = std::fopen("/dev/full", "w");
  if (out == nullptr) GTEST_SKIP() << "no /dev/full";
  std::fputs("TREE Tree_1 = [&R] ((1,2),3);\n", out);
  std::string reason;
  EXPECT_FALSE(FinishStream(out, reason));
  EXPECT_EQ(reason, "No space left on device");
}

// A file size limit (with its signal ignored, writes past it fail with
// EFBIG) stops the new file part way, as a full disk does, in a child
// process that carries the limit alone.
TEST_F(SafeFileTest, WriteStoppedPartWayKeepsTheOldFile) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    int code = 2;
    {
      SafeFile file(path_.c_str());
      if (file.stream() != nullptr) {
        const std::string line(100, 'x');
        for (int i = 0; i < 100; ++i) std::fprintf(file.stream(), "%s\n", line.c_str());
        const bool committed = file.Commit();
        code = !committed && file.reason() == "File too large" ? 0 : 3;
      }
    }
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile(path_), "earlier results\n");
  EXPECT_EQ(Entries(), std::vector<std::string>{"result.nex"});
}

}  // namespace
