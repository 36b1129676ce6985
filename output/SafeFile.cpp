#include "output/SafeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

int failures = 0;
bool sync_to_disk = true;
// Temporary files of this process not yet committed or removed: while any
// is open, a temporary named with this process's number is not stale.
std::atomic<int> open_temporaries{0};

const char kPartEnd[] = ".part";

// The part of a temporary's name after the name it stands for.
std::string TemporarySuffix(long pid, int k) {
  return "." + std::to_string(pid) + "-" + std::to_string(k) + kPartEnd;
}

// Reads the digits of name from `at` up to `stop`, as a positive number
// without a leading zero; false when they are not one.
bool ReadNumberPart(const std::string& name, size_t at, size_t stop, long& n) {
  if (at >= stop || stop - at > 9 || (name[at] == '0' && stop - at > 1)) return false;
  n = 0;
  for (size_t i = at; i < stop; ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
    n = n * 10 + (name[i] - '0');
  }
  return true;
}

// The name a temporary stands for and the process and counter in it, when
// name is a temporary's name (NAME.PID-K.part).
bool ParseTemporary(const std::string& name, std::string& target, long& pid, long& k) {
  const size_t end_len = sizeof kPartEnd - 1;
  if (name.size() <= end_len || name.compare(name.size() - end_len, end_len, kPartEnd) != 0) {
    return false;
  }
  const size_t k_end = name.size() - end_len;
  const size_t dash = name.rfind('-', k_end);
  if (dash == std::string::npos || !ReadNumberPart(name, dash + 1, k_end, k)) return false;
  const size_t dot = name.rfind('.', dash);
  if (dot == std::string::npos || dot == 0 || !ReadNumberPart(name, dot + 1, dash, pid)) {
    return false;
  }
  target = name.substr(0, dot);
  return true;
}

// A process of that number runs on this machine (another user's counts: it
// cannot be signalled, but it is there). This process counts while it has
// a temporary file open.
bool ProcessRuns(long pid) {
  if (pid == static_cast<long>(getpid())) return open_temporaries > 0;
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

// Opens a new file beside path whose name no other file has (see
// TemporaryName). Created with the usual permissions (those the umask
// leaves of rw-rw-rw-), like the file it replaces would be.
int OpenTemporary(const std::string& path, std::string& temp) {
  for (int k = 0; k < 100; ++k) {
    temp = TemporaryName(path, static_cast<long>(getpid()), k);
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

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string FileNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string PathInFolder(const std::string& folder, const std::string& name) {
  if (folder == ".") return name;
  return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string TemporaryName(const std::string& path, long pid, int k) {
  const std::string suffix = TemporarySuffix(pid, k);
  const size_t slash = path.rfind('/');
  const size_t base = slash == std::string::npos ? 0 : slash + 1;
  size_t keep = path.size() - base;
  if (keep + suffix.size() > kLongestFileName) {
    keep = kLongestFileName - suffix.size();
    // A name is cut between characters, never inside a UTF-8 sequence.
    while (keep > 0 && (static_cast<unsigned char>(path[base + keep]) & 0xC0) == 0x80) --keep;
  }
  return path.substr(0, base + keep) + suffix;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) names.emplace_back(entry->d_name);
  closedir(dir);
  return names;
}

int RemoveStaleTemporaries(const std::string& folder, const TemporaryOwner& owned) {
  int removed = 0;
  for (const std::string& name : FolderEntries(folder)) {
    std::string target;
    long pid = 0, k = 0;
    if (!ParseTemporary(name, target, pid, k)) continue;
    // A name within a UTF-8 character of the limit may have been cut.
    const bool cut = name.size() + 3 >= kLongestFileName;
    if (!owned(target, cut) || ProcessRuns(pid)) continue;
    const std::string path = PathInFolder(folder, name);
    struct stat s;
    if (lstat(path.c_str(), &s) == 0 && S_ISREG(s.st_mode) && unlink(path.c_str()) == 0) {
      removed++;
    }
  }
  return removed;
}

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
  open_temporaries++;
  out_ = fdopen(fd, "w");
  if (out_ == nullptr) {
    Fail(errno);
    close(fd);
    unlink(temp_.c_str());
    temp_.clear();
    open_temporaries--;
    return;
  }
  made_ = true;
  // A failed write leaves its reason here for Commit.
  errno = 0;
}

SafeFile::~SafeFile() {
  if (out_ != nullptr) std::fclose(out_);
  if (!temp_.empty()) unlink(temp_.c_str());
  if (made_) open_temporaries--;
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
