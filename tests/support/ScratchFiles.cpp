/*
 * Creates scratch folders and files and switches the current directory, with destructors that
 * remove the file and switch back. Both makers start from a pattern ending in XXXXXX, which
 * mkdtemp or mkstemp overwrites with the name it really created.
 */
#include "tests/support/ScratchFiles.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace testsupport {

namespace {

// The pattern stem_XXXXXX in the temporary folder, as a writable buffer.
std::vector<char> TempPattern(const std::string& stem) {
  const std::string pattern =
      (std::filesystem::temp_directory_path() / (stem + "_XXXXXX")).string();
  // The two calls write into their argument and need a terminated string, so the '\0' is added by
  // hand.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  return name;
}

}  // namespace

std::string MakeScratchDir(const std::string& stem) {
  std::vector<char> name = TempPattern(stem);
  if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("cannot make a folder " + stem);
  return name.data();
}

InFolder::InFolder(const std::string& dir) {
  std::error_code error;
  old_ = std::filesystem::current_path(error).string();
  // The error is tested before chdir runs, so the directory never changes unless the way back is
  // known.
  if (error || chdir(dir.c_str()) != 0) throw std::runtime_error("cannot work in " + dir);
}

InFolder::~InFolder() {
  if (chdir(old_.c_str()) != 0) std::abort();
}

TempFile::TempFile(const std::string& stem) {
  std::vector<char> name = TempPattern(stem);
  const int fd = mkstemp(name.data());
  if (fd < 0) throw std::runtime_error("cannot make a file " + stem);
  // mkstemp has already created the file; only its name is needed from here on.
  close(fd);
  path_ = name.data();
}

// Once the delegated constructor returns, the destructor will run even if this body throws, so a
// failed write still removes the file.
TempFile::TempFile(const std::string& stem, const std::string& content) : TempFile(stem) {
  std::ofstream out(path_, std::ios::binary);
  out << content;
  // Flushing here makes a write error visible, which the stream's destructor would swallow.
  if (!out.flush()) throw std::runtime_error("cannot write the file " + path_);
}

TempFile::~TempFile() { std::remove(path_.c_str()); }

}  // namespace testsupport
