#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Replaces a result file as a whole or not at all. The new contents go to a
// temporary file in the same folder; Commit checks that every write went
// through, flushes, syncs and closes it, and only then renames it over the
// old file. A run killed while it writes, or a disk that fills up, leaves
// the earlier file byte for byte as it was (and at worst a stray temporary
// file beside it, which RemoveStaleTemporaries clears at the next run).
class SafeFile {
 public:
  // Makes the temporary file for path; stream() is null when it cannot be
  // made, and reason() then says why.
  explicit SafeFile(const char* path);
  // A temporary file that was not committed is removed.
  ~SafeFile();
  SafeFile(const SafeFile&) = delete;
  SafeFile& operator=(const SafeFile&) = delete;

  // Where the new contents are written; null after a failed creation and
  // after Commit.
  FILE* stream() const { return out_; }
  // Puts the new file in place. False when any write, the flush, the sync,
  // the close or the rename failed (or the file was never made): the old
  // file is then untouched and reason() holds the system's reason.
  bool Commit();
  const std::string& reason() const { return reason_; }
  const std::string& path() const { return path_; }

  // Number of result files in this process that could not be written.
  static int Failures();
  // Whether Commit waits for the new file to reach the disk (on unless
  // turned off). Runs whose files are scratch, such as fuzzing, which writes
  // thousands of them a minute, turn it off; every write is still checked
  // and the rename still replaces the old file whole.
  static void SyncToDisk(bool on);

 private:
  void Fail(int error);

  std::string path_;
  std::string temp_;
  FILE* out_ = nullptr;
  std::string reason_;
  bool made_ = false;
};

// The folder part of path ("." for a bare name, "/" for a file at the top)
// and the file's own name (after the last '/').
std::string FolderOf(const std::string& path);
std::string FileNameOf(const std::string& path);
// The path of the file `name` in folder (name alone for ".").
std::string PathInFolder(const std::string& folder, const std::string& name);
// The names of the entries of folder (none when it cannot be read).
std::vector<std::string> FolderEntries(const std::string& folder);

// The longest name of a file (without its folder) that Linux file systems
// take.
constexpr size_t kLongestFileName = 255;

// The temporary file beside path of process pid and counter k: path's own
// name followed by .PID-K.part, in path's folder. When that would be longer
// than kLongestFileName, path's name is cut (between UTF-8 characters) to
// leave room for the ending, so that any name path may have gives a
// temporary the system takes.
std::string TemporaryName(const std::string& path, long pid, int k);

// Whether a temporary standing for the file `name` (of the folder) belongs
// to the caller's results; `cut` when the temporary's name is so long that
// name may be the start of the file's name only.
using TemporaryOwner = std::function<bool(const std::string& name, bool cut)>;

// Removes, from folder, the temporaries of SafeFile (NAME.PID-K.part) that
// `owned` claims and whose process no longer runs: those left by a run that
// was killed while it wrote. A temporary of a process still running (another
// run writing into the same folder) is left alone. Returns the number
// removed.
int RemoveStaleTemporaries(const std::string& folder, const TemporaryOwner& owned);

// Flushes, syncs and closes out, whatever happens (out is closed on
// return). False, with the system's reason in `reason`, when a write made
// earlier or any of these steps failed. Devices that cannot be synced
// (a terminal, /dev/null) are not an error.
bool FinishStream(FILE* out, std::string& reason);

// The "***" line for a result file that could not be written: what it is
// ("the tree file"), its name, the system's reason and what was lost
// ("the trees were not written"). An earlier file of that name is unchanged.
void ReportWriteFailure(const char* what, const SafeFile& file, const char* lost);
