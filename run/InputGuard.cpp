#include "run/InputGuard.h"

#include <sys/stat.h>

#include <iostream>

#include "output/WriteNexus.h"
#include "run/RunRecord.h"
#include "run/SummaryTable.h"

namespace {

bool SameFile(const struct stat& a, const char* path) {
  struct stat b;
  return stat(path, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

bool InputIsAResultFile(const char* input, const RunRecord& run) {
  struct stat in;
  if (stat(input, &in) != 0) return false;
  // A run started from the command line may name its intermediate file.
  const char* temp = run.temp_file.empty() ? kTempTreeFile : run.temp_file.c_str();
  const char* written[] = {run.tree_file, temp, write_summary ? run.summary_file : ""};
  for (const char* path : written) {
    if (path[0] == '\0' || !SameFile(in, path)) continue;
    std::cout << "\n\t***\tThe input file '" << input << "' is the file '" << path
              << "' that this run writes its results to, and would be overwritten. Copy or "
                 "rename the input file first. MorvaKine stopped.\n";
    return true;
  }
  return false;
}
