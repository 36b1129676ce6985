#include "output/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

namespace {

int failures = 0;
bool sync_to_disk = true;

// The folder part of path ("." for a bare name), for syncing the rename.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Opens a new file beside path whose name no other file has: path, the
// process number and a counter. Created with the usual permissions (those
// the umask leaves of rw-rw-rw-), like the file it replaces would be.
int OpenTemporary(const std::string& path, std::string& temp) {
  for (int k = 0; k < 100; ++k) {
    temp = path + "." + std::to_string(static_cast<long>(getpid())) + "-" + std::to_string(k) +
           ".part";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Syncing is refused by files that are not on a disk (pipes, terminals,
// some devices); that loses nothing.
bool SyncFailed(int fd) {
  if (!sync_to_disk || fsync(fd) == 0) return false;
  return errno != EINVAL && errno != EROFS && errno != ENOTSUP;
}

}  // namespace

bool FinishStream(FILE* out, std::string& reason) {
  int error = 0;
  // The stream's error mark stays set after any failed write; the flush
  // reports the failure of the writes still in its buffer.
  if (std::fflush(out) != 0 || std::ferror(out)) error = errno != 0 ? errno : EIO;
  if (error == 0 && SyncFailed(fileno(out))) error = errno;
  if (std::fclose(out) != 0 && error == 0) error = errno;
  if (error == 0) return true;
  reason = std::strerror(error);
  return false;
}

SafeFile::SafeFile(const char* path) : path_(path) {
  const int fd = OpenTemporary(path_, temp_);
  if (fd < 0) {
    Fail(errno);
    temp_.clear();
    return;
  }
  out_ = fdopen(fd, "w");
  if (out_ == nullptr) {
    Fail(errno);
    close(fd);
    unlink(temp_.c_str());
    temp_.clear();
    return;
  }
  // A failed write leaves its reason here for Commit.
  errno = 0;
}

SafeFile::~SafeFile() {
  if (out_ != nullptr) std::fclose(out_);
  if (!temp_.empty()) unlink(temp_.c_str());
}

void SafeFile::Fail(int error) {
  reason_ = std::strerror(error != 0 ? error : EIO);
  failures++;
}

bool SafeFile::Commit() {
  if (out_ == nullptr) return false;
  FILE* out = out_;
  out_ = nullptr;
  if (!FinishStream(out, reason_)) {
    failures++;
    return false;
  }
  if (std::rename(temp_.c_str(), path_.c_str()) != 0) {
    Fail(errno);
    return false;
  }
  temp_.clear();
  // The rename itself reaches the disk with the folder's own sync.
  const int dir =
      sync_to_disk ? open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

int SafeFile::Failures() { return failures; }

void SafeFile::SyncToDisk(bool on) { sync_to_disk = on; }

void ReportWriteFailure(const char* what, const SafeFile& file, const char* lost) {
  std::cout << "\n\t***\tCould not write " << what << " '" << file.path() << "' (" << file.reason()
            << "): " << lost << "; an earlier file of that name is unchanged\n"
            << std::flush;
}
