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

// The temporary of any legal name is a legal name: the ending is kept and
// the name before it cut, between UTF-8 characters, to fit 255 bytes.
TEST(TemporaryName, FitsTheLongestNameWhateverThePath) {
  EXPECT_EQ(TemporaryName("dir/x_trees_MorvaKine.nex", 123, 4),
            "dir/x_trees_MorvaKine.nex.123-4.part");
  const std::string suffix = ".4194303-99.part";
  // 'é' is two bytes: a cut at an odd place would fall inside one.
  std::string accented;
  for (int i = 0; i < 127; ++i) accented += "\xc3\xa9";
  for (const std::string& name : {std::string(255, 'a'), std::string(240, 'b') + ".nex", accented,
                                  std::string(255 - suffix.size(), 'c')}) {
    const std::string temp = TemporaryName("/some/folder/" + name, 4194303, 99);
    ASSERT_EQ(temp.compare(0, 13, "/some/folder/"), 0);
    const std::string base = temp.substr(13);
    EXPECT_LE(base.size(), kLongestFileName) << name;
    EXPECT_EQ(base.compare(base.size() - suffix.size(), suffix.size(), suffix), 0) << base;
    const std::string kept = base.substr(0, base.size() - suffix.size());
    EXPECT_EQ(name.compare(0, kept.size(), kept), 0) << base;
    EXPECT_EQ(kept.size() % (name == accented ? 2 : 1), 0u) << "cut inside a character";
  }
}

// Temporaries left by a process that has ended go; those of a running
// process (and of this one while it writes), of names not claimed and
// files of other names stay.
TEST_F(SafeFileTest, StaleTemporariesOfEndedProcessesAreRemoved) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(0);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  const long ended = child;
  const long parent = getppid();
  const auto name = [](const std::string& target, long pid, int k) {
    return TemporaryName(target, pid, k);
  };
  const std::vector<std::string> stale = {name("result.nex", ended, 0),
                                          name("result.nex", ended, 17)};
  const std::vector<std::string> kept = {name("result.nex", parent, 0), name("other.nex", ended, 0),
                                         "result.nex.12-x.part", "result.nex.012-0.part",
                                         "result.nex"};
  for (const std::string& n : stale) WriteFile(dir_ + "/" + n, "half\n");
  for (const std::string& n : kept) WriteFile(dir_ + "/" + n, "keep\n");
  const TemporaryOwner results = [](const std::string& target, bool) {
    return target == "result.nex";
  };
  {
    // While this process writes a file, its own temporaries are its work.
    SafeFile writing((dir_ + "/result.nex").c_str());
    WriteFile(dir_ + "/" + name("result.nex", getpid(), 50), "mine\n");
    EXPECT_EQ(RemoveStaleTemporaries(dir_, results), 2);
  }
  std::vector<std::string> left = Entries();
  std::sort(left.begin(), left.end());
  std::vector<std::string> want = kept;
  want.push_back(name("result.nex", getpid(), 50));
  std::sort(want.begin(), want.end());
  EXPECT_EQ(left, want);
  // Once it writes nothing, a temporary named with its number is stale.
  EXPECT_EQ(RemoveStaleTemporaries(dir_, results), 1);
}

}  // namespace
