#include "fuzz/FuzzPipeline.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <new>
#include <sstream>

#include "data/DATA.h"
#include "output/SafeFile.h"
#include "run/AnalysisRun.h"
#include "run/RunDriver.h"
#include "search/HeuristicSearchClass.h"
#include "util/RunAbort.h"

namespace {

// Name of the input file written in the working directory. Its stem gives
// the tree file fuzz_input_trees_MorvaKine.nex.
char kInputName[] = "fuzz_input.nex";

// Limits of the bounded search: small enough that one run takes
// milliseconds, large enough that the island and tree-list code is used.
const int kMaxTrees = 12;
const int kMaxChannel = 24;
const unsigned int kSeed = 12345;

// A stream buffer that drops everything written to it.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Puts the standard streams back however the run ends.
struct StreamSwap {
  std::streambuf* old_in;
  std::streambuf* old_out;
  StreamSwap(std::streambuf* in, std::streambuf* out)
      : old_in(std::cin.rdbuf(in)), old_out(std::cout.rdbuf(out)) {
    std::cin.clear();
    std::cout.clear();
  }
  ~StreamSwap() {
    std::cout.flush();
    std::cin.rdbuf(old_in);
    std::cout.rdbuf(old_out);
    std::cin.clear();
    std::cout.clear();
  }
};

// Bounds the search the analysis run will make. Without a settings block
// the default search object is made here as the analysis run would make it
// (after the stratigraphic ranges), so that it too can be bounded.
void BoundSearch(RunRecord& run) {
  DATA* data = run.data.get();
  if (!run.settings_read) {
    if (!data->has_strat) data->MakeStrat();
    run.search = std::make_unique<HeuristicSearchClass>(data->GetNTaxa());
    run.settings_read = true;
  }
  HeuristicSearchClass* search = run.search.get();
  if (*search->GetMaxTrees() > kMaxTrees) search->SetMaxTrees(kMaxTrees);
  if (*search->GetChannel() > kMaxChannel) search->SetChannel(kMaxChannel);
  search->SetSearchReps(1);
  search->SetAncSearchReps(1);
  search->SetSeed(kSeed);
  // The exhaustive ancestor search judges every assignment of ancestors of
  // every tree it meets (2^tips of them), each scored over every character:
  // under the sanitizers 8 taxa of 16,000 like characters take 5 s there
  // against 1 s with the heuristic one, and the fuzzer's time went to such
  // inputs. Large matrices get the heuristic one; the exhaustive one is
  // still fuzzed on smaller ones.
  const long cells = static_cast<long>(*data->GetNTaxa()) * *data->GetNChrs();
  if (cells > kFuzzExhaustiveCells) {
    search->SetAncSearchType(true);
    std::cout << "\tFuzzing bound: the matrix of " << cells
              << " cells is searched with the heuristic ancestor search\n";
  }
}

// Whether the matrix read is small enough for the bounded search.
bool SmallEnoughToSearch(const DATA& data) {
  const long ntaxa = *data.GetNTaxa();
  const long nchrs = *data.GetNChrs();
  return ntaxa <= kFuzzSearchTaxa && ntaxa * nchrs <= kFuzzSearchCells;
}

int ReadAndSearch() {
  RunRecord run;
  run.data = std::make_unique<DATA>();
  std::ifstream in(kInputName);
  if (!in.is_open()) return 1;
  if (!ReadNexusFile(in, kInputName, run)) return 1;
  in.close();
  if (run.matrix_read && !SmallEnoughToSearch(*run.data)) return 0;
  // The analysis run refuses a matrix flag without a matrix before it
  // would make the default search, so the search is bounded only then.
  if (run.matrix_read && *run.data->GetNTaxa() >= 2 && run.data->PassMatrix() != nullptr) {
    BoundSearch(run);
  }
  return RunAnalysis(run);
}

}  // namespace

int RunNexusBytes(const uint8_t* bytes, size_t size, std::streambuf* out) {
  // The result files of a fuzzing run are scratch: no need to wait for the
  // disk thousands of times a minute.
  SafeFile::SyncToDisk(false);
  {
    std::FILE* f = std::fopen(kInputName, "wb");
    if (f == nullptr) return 1;
    if (size > 0) std::fwrite(bytes, 1, size, f);
    std::fclose(f);
  }
  NullBuffer discard;
  std::stringbuf no_input;
  StreamSwap swap(&no_input, out != nullptr ? out : &discard);
  try {
    return ReadAndSearch();
  } catch (const RunAbort& end) {
    return end.status;
  } catch (const std::bad_alloc&) {
    return 1;
  }
}
