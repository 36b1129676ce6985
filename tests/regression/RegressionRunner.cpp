// Feeds saved inputs through the fuzzing pipeline: each file named on the
// command line is read (and, when small, searched) exactly as the fuzzing
// target does it, in a scratch directory of its own. A fault shows as a
// sanitizer report or a crash; an input beside which a file <name>.status
// holds a number must also end with that exit status, and every line of a
// file <name>.expect must appear in its transcript.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz/FuzzPipeline.h"
#include "tests/support/ScratchFiles.h"

namespace {

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// The expected exit status from <path>.status, or -1 when there is none.
int ExpectedStatus(const std::string& path) {
  std::ifstream in(path + ".status");
  int status = -1;
  if (in && !(in >> status)) status = -1;
  return status;
}

// Lines of <path>.expect that the transcript lacks.
std::vector<std::string> MissingLines(const std::string& path, const std::string& transcript) {
  std::vector<std::string> missing;
  std::ifstream in(path + ".expect");
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && transcript.find(line) == std::string::npos) missing.push_back(line);
  }
  return missing;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cout << "usage: regression_runner <input>...\n";
    return 2;
  }
  std::string dir;
  try {
    dir = testsupport::MakeScratchDir("morvakine-regression");
  } catch (const std::runtime_error& e) {
    std::cout << e.what() << "\n";
    return 2;
  }
  std::vector<std::string> paths;
  for (int i = 1; i < argc; i++) {
    std::string p = argv[i];
    // Relative paths are taken from where the runner was started.
    if (!p.empty() && p[0] != '/') {
      char cwd[4096];
      if (getcwd(cwd, sizeof cwd) != nullptr) p = std::string(cwd) + "/" + p;
    }
    paths.push_back(p);
  }
  if (chdir(dir.c_str()) != 0) {
    std::perror("scratch directory");
    return 2;
  }
  const bool verbose = std::getenv("MORVAKINE_REGRESSION_VERBOSE") != nullptr;
  int failures = 0;
  for (const std::string& path : paths) {
    std::vector<uint8_t> bytes;
    if (!ReadFile(path, bytes)) {
      std::cout << "cannot read " << path << "\n";
      failures++;
      continue;
    }
    std::stringbuf transcript;
    int status = RunNexusBytes(bytes.data(), bytes.size(), &transcript);
    if (verbose) std::cout << transcript.str() << "\n";
    int expected = ExpectedStatus(path);
    std::vector<std::string> missing = MissingLines(path, transcript.str());
    if (expected >= 0 && status != expected) {
      std::cout << "FAIL " << path << ": exit status " << status << ", expected " << expected
                << "\n";
      failures++;
    } else if (!missing.empty()) {
      std::cout << "FAIL " << path << ": the transcript lacks\n";
      for (const std::string& line : missing) std::cout << "\t" << line << "\n";
      failures++;
    } else {
      std::cout << "ok   " << path << " (status " << status << ")\n";
    }
  }
  for (const char* f : {"fuzz_input.nex", "fuzz_input_trees_MorvaKine.nex",
                        "fuzz_input_sum_MorvaKine.txt", "trees_temp.nex"}) {
    std::remove(f);
  }
  if (chdir("/") == 0) rmdir(dir.c_str());
  return failures == 0 ? 0 : 1;
}
