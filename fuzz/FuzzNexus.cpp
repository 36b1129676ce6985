// libFuzzer target: arbitrary bytes as a NEXUS input file, read and (for
// small matrices) searched by the program's own code.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzPipeline.h"

namespace {

std::string scratch_dir;

// Removes the scratch directory and what the runs left in it.
void RemoveScratch() {
  for (const char* f : {"fuzz_input.nex", "fuzz_input_trees_MorvaKine.nex",
                        "fuzz_input_sum_MorvaKine.txt", "trees_temp.nex"}) {
    std::remove(f);
  }
  if (chdir("/") == 0) rmdir(scratch_dir.c_str());
}

}  // namespace

// Every fuzzing process works in a scratch directory of its own, since a run
// writes its input, tree file and trees_temp.nex in the working directory.
// Corpus and artifact paths given to the fuzzer must therefore be absolute.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* base = std::getenv("TMPDIR");
  scratch_dir = std::string(base != nullptr ? base : "/tmp") + "/morvakine-fuzz-XXXXXX";
  if (mkdtemp(&scratch_dir[0]) == nullptr || chdir(scratch_dir.c_str()) != 0) {
    std::perror("morvakine fuzz scratch directory");
    std::abort();
  }
  std::atexit(RemoveScratch);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RunNexusBytes(data, size, nullptr);
  return 0;
}
