#pragma once

#include <string>

namespace testsupport {

// A fresh empty folder in the system's temporary folder (TMPDIR or /tmp),
// named stem_ and six random characters; its path. The caller removes it.
// Throws std::runtime_error when it cannot be made.
std::string MakeScratchDir(const std::string& stem);

// Works in the folder dir while the object lives (the current directory),
// then goes back to the folder it was in. Throws std::runtime_error when it
// cannot change to dir; ends the program when it cannot go back.
class InFolder {
 public:
  explicit InFolder(const std::string& dir);
  ~InFolder();
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  std::string old_;
};

// A fresh empty file in the system's temporary folder (TMPDIR or /tmp),
// removed again when the object goes; throws std::runtime_error when it
// cannot be made.
class TempFile {
 public:
  explicit TempFile(const std::string& stem);
  // The same, holding content (written as bytes).
  TempFile(const std::string& stem, const std::string& content);
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& path() const { return path_; }
  const char* c_str() const { return path_.c_str(); }

 private:
  std::string path_;
};

}  // namespace testsupport
