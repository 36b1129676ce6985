#include "run/InputGuard.h"

#include <sys/stat.h>

#include <iostream>
#include <string>
#include <vector>

#include "nexus/ResultRequests.h"
#include "output/WriteNexus.h"
#include "run/ResultNames.h"
#include "run/RunRecord.h"
#include "run/SummaryTable.h"

namespace {

bool SameFile(const struct stat& a, const char* path) {
  struct stat b;
  return stat(path, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Every file the run may write or replace: the tree file, the intermediate
// tree file, the summary table when it is built in, the requested result
// files and, when pictures of trees are asked for, every picture of a tree
// of the stem (this run writes some and removes those of an earlier result
// with more trees).
std::vector<std::string> FilesWritten(const RunRecord& run) {
  // A run started from the command line may name its intermediate file.
  std::vector<std::string> written = {run.tree_file,
                                      run.temp_file.empty() ? kTempTreeFile : run.temp_file};
  if (write_summary) written.emplace_back(run.summary_file);
  const ResultRequests want = RunRequests(run);
  for (const std::string& name : RequestedFileNames(run.stem, want)) written.push_back(name);
  if (want.FirstPicture() || want.svg_all) {
    ForEachTreePicture(run.stem,
                       [&written](const std::string& path, long) { written.push_back(path); });
  }
  return written;
}

}  // namespace

bool InputIsAResultFile(const char* input, const RunRecord& run) {
  struct stat in;
  if (stat(input, &in) != 0) return false;
  for (const std::string& path : FilesWritten(run)) {
    if (path.empty() || !SameFile(in, path.c_str())) continue;
    std::cout << "\n\t***\tThe input file '" << input << "' is the file '" << path
              << "' that this run writes its results to, and would be overwritten. Copy or "
                 "rename the input file first. MorvaKine stopped.\n";
    return true;
  }
  return false;
}
