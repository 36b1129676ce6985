#include "run/RunDriver.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "data/DATA.h"
#include "nexus/BlockReaders.h"
#include "nexus/NexusStream.h"
#include "nexus/UserTrees.h"
#include "run/AnalysisRun.h"
#include "run/CommandLine.h"
#include "run/CommandLineRun.h"
#include "run/InputGuard.h"
#include "search/HeuristicSearchClass.h"
#include "util/ProgramVersion.h"

namespace {

// The typed file name is kept in a 100-byte buffer: at most 99 characters.
const int kNameSize = 100;
// Block names are kept to 14 characters; every recognised name is shorter,
// so a shortened name never matches one.
const int kBlockNameLength = 14;
const int kBeginWidth = 5;

// One frame line of the start-up box: '|', text after `indent` blanks,
// padded to 72 characters, '|'.
void PrintFrameLine(const char* text, int indent) {
  std::string inner(static_cast<size_t>(indent), ' ');
  inner += text;
  inner.resize(72, ' ');
  std::cout << "\t|" << inner << "|\n";
}

// Asks for the NEXUS file until one opens. The line is kept to 99
// characters (a trailing carriage return dropped). False when standard
// input ends first.
bool PromptForFile(std::ifstream& in, char* name) {
  for (;;) {
    std::cout << "\n\tEnter name of NEXUS file:\t" << std::flush;
    std::string line;
    if (!std::getline(std::cin, line)) {
      std::cout << "\n\t*** End of input: no file name given. MorvaKine stopped.\n";
      return false;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > static_cast<size_t>(kNameSize - 1)) line.resize(kNameSize - 1);
    std::memcpy(name, line.c_str(), line.size() + 1);
    in.open(name);
    if (in.is_open()) return true;
    std::cout << "\n\tFile '" << name << "' not found\n";
    in.clear();
  }
}

// Slides a five-character window (white space left out) until it holds
// BEGIN, then reads the block name up to its ';' (white space left out,
// kept to 14 characters). The name is empty when the file ends first.
void FindNextBlock(std::istream& in, char* name) {
  name[0] = '\0';
  char window[kBeginWidth + 1];
  bool more = FillWindow(in, window, kBeginWidth);
  while (more && !WindowIs(window, {"BEGIN", "begin", "Begin"})) {
    more = SlideWindow(in, window, kBeginWidth);
  }
  if (!more) return;
  int len = 0;
  char c;
  while (ReadNonWhite(in, c) && c != ';') {
    if (len < kBlockNameLength) name[len++] = c;
  }
  name[len] = '\0';
  if (!in) name[0] = '\0';
}

enum class ScanEnd { kComplete, kStop };

// Hands one block to its reader. kStop when the run must end at once (a
// settings block before any matrix).
// taxlabels: the TAXLABELS of the last TAXA block, for the matrix readers.
ScanEnd DispatchBlock(std::ifstream& in, const char* name, RunRecord& run,
                      std::vector<std::string>& taxlabels) {
  DATA* data = run.data.get();
  if (WindowIs(name, {"DATA", "data"})) {
    MatrixBlock got = ReadDATABlock(in, data, run.input_name, &taxlabels);
    if (got != MatrixBlock::kSkipped) run.matrix_read = got == MatrixBlock::kRead;
  } else if (WindowIs(name, {"TAXA", "taxa", "Taxa"})) {
    GetTAXABlock(in, data, &taxlabels);
  } else if (WindowIs(name, {"CHARACTERS", "characters", "Characters"})) {
    MatrixBlock got = ReadCHARACTERSBlock(in, data, run.input_name, &taxlabels);
    if (got != MatrixBlock::kSkipped) run.matrix_read = got == MatrixBlock::kRead;
  } else if (WindowIs(name, {"ASSUMPTIONS", "assumptions", "Assumptions"})) {
    GetAssumptionsBlock(in, data);
  } else if (WindowIs(name, {"TREES", "trees", "Trees"})) {
    GetTREESBlock(in, usertrees, data, &n_starttrees, &unresolved_usertrees, true, &usertree_names);
  } else if (WindowIs(name, {"MORVAKINE", "morvakine", "Morvakine", "MorvaKine"})) {
    if (!run.matrix_read) {
      std::cout << "\n\t*** Data Block not set before MORVAKINE block";
      return ScanEnd::kStop;
    }
    // Each settings block starts from the defaults.
    run.search.reset();
    run.search = std::make_unique<HeuristicSearchClass>(data->GetNTaxa());
    run.settings_read = GetMORVAKINEBlock(in, data, run.search.get(), &run.requests);
  } else if (in.eof() || !in) {
    std::cout << "\tReading of NEXUS file complete...\n";
    in.close();
  } else {
    std::cout << "\tSkipping " << name << " block...\n";
  }
  return ScanEnd::kComplete;
}

// User trees and a search object are sized and numbered for the taxa count
// they were read with. When a later block changes the count (a second
// matrix of other taxa, a TAXA block before it), they would index past
// their arrays, so they are dropped with a warning.
void DropForOtherTaxa(RunRecord& run, int before) {
  const int now = *run.data->GetNTaxa();
  if (usertrees != nullptr) {
    std::cout << "	*** The taxa count changed from " << before << " to " << now
              << ": the trees of the earlier TREES block are dropped\n";
    ReleaseUserTrees();
  }
  if (run.search != nullptr) {
    std::cout << "	*** The taxa count changed from " << before << " to " << now
              << ": the settings of the earlier MORVAKINE block are dropped\n";
    run.search.reset();
    run.settings_read = false;
  }
}

// The block scan: every BEGIN found selects a reader by the block name.
ScanEnd ScanBlocks(std::ifstream& in, RunRecord& run) {
  std::vector<std::string> taxlabels;
  while (in.is_open() && !in.eof()) {
    // A reader may leave a failed conversion behind; a stream that keeps
    // failing ends the scan through the empty block name below.
    if (in.fail()) in.clear();
    char name[kBlockNameLength + 1];
    FindNextBlock(in, name);
    const int before = *run.data->GetNTaxa();
    if (DispatchBlock(in, name, run, taxlabels) == ScanEnd::kStop) return ScanEnd::kStop;
    if (*run.data->GetNTaxa() != before) DropForOtherTaxa(run, before);
  }
  return ScanEnd::kComplete;
}

enum class Answer { kYes, kNo, kEnd };

// The polymorphism note (when the matrix has a polymorphic cell) and the
// line end that closes the echo of the blocks.
void PrintPolymorphNote(const DATA* data) {
  if (data->has_polymorph) {
    std::cout << "\n\n\a\t***\tNOTE:  Your matrix includes at least one polymorphic taxon.\n"
                 "\t\tMorvaKine calculates debt differently than MacClade for these "
                 "characters.\n";
  }
  std::cout << "\n" << std::flush;
}

// The polymorphism note and the question; reads the first character of the
// next line typed.
Answer Confirm(const DATA* data) {
  PrintPolymorphNote(data);
  std::cout << "\nDoes this look correct? Begin analysis? (y or n) \t" << std::flush;
  char answer;
  if (!std::cin.get(answer)) {
    std::cout << "\n\t*** End of input: no answer given. MorvaKine stopped.\n";
    return Answer::kEnd;
  }
  return (answer == 'y' || answer == 'Y') ? Answer::kYes : Answer::kNo;
}

}  // namespace

void PrintSplash() {
  const char* underscores =
      "__________________________________________________________________________";
  std::cout << "\n";
  std::cout << "\t" << underscores << "\n";
  PrintFrameLine("", 0);
  PrintFrameLine((std::string("MorvaKine v") + kProgramVersion).c_str(), 26);
  PrintFrameLine("", 0);
  PrintFrameLine("Written by the MorvaKine developers", 15);
  PrintFrameLine("", 0);
  PrintFrameLine("Copyright (c) the MorvaKine developers", 16);
  PrintFrameLine("", 0);
  PrintFrameLine("", 0);
  PrintFrameLine("Please tell the MorvaKine developers before", 15);
  PrintFrameLine("publishing any results (morvakine-dev@example.org)", 15);
  std::cout << "\t" << underscores << "\n";
  std::cout << "\n";
}

void MakeStem(const char* name, char* stem, int size) {
  if (size <= 0) return;
  // Only the file's own name is cut, never a folder above it; a leading dot
  // (./data.nex, .hidden.nex) does not end the stem.
  const char* slash = std::strrchr(name, '/');
  const char* base = slash != nullptr ? slash + 1 : name;
  const char* dot = *base != '\0' ? std::strchr(base + 1, '.') : nullptr;
  size_t len = dot != nullptr ? static_cast<size_t>(dot - name) : std::strlen(name);
  if (len > static_cast<size_t>(size - 1)) len = static_cast<size_t>(size - 1);
  std::memcpy(stem, name, len);
  stem[len] = '\0';
}

bool ReadNexusFile(std::ifstream& in, char* name, RunRecord& run) {
  run.input_name = name;
  MakeStem(name, run.stem, sizeof run.stem);
  std::snprintf(run.tree_file, sizeof run.tree_file, "%s_trees_MorvaKine.nex", run.stem);
  std::snprintf(run.summary_file, sizeof run.summary_file, "%s_sum_MorvaKine.txt", run.stem);
  // A run from the command line knows its result names only afterwards.
  if (run.options == nullptr && InputIsAResultFile(name, run)) return false;
  if (ScanBlocks(in, run) != ScanEnd::kComplete) return false;
  // The result files that the file's own commands ask for are known now.
  return run.options != nullptr || !run.requests.AnyFile() || !InputIsAResultFile(name, run);
}

int RunMorvaKine(const CommandLineOptions* options) {
  std::ifstream in;
  PrintSplash();
  // The record frees what it owns however the dialogue ends.
  RunRecord run;
  run.data = std::make_unique<DATA>();

  char name[kNameSize] = {0};
  if (options != nullptr) {
    // A file argument: no prompt, no question (see CommandLineRun.h).
    std::string given = options->input;
    in.open(given);
    run.options = options;
    if (!ReadNexusFile(in, &given[0], run) || !SetCommandLineFileNames(run) ||
        InputIsAResultFile(given.c_str(), run)) {
      return 1;
    }
    PrintPolymorphNote(run.data.get());
    return RunAnalysis(run);
  }
  if (!PromptForFile(in, name)) return 1;
  if (!ReadNexusFile(in, name, run)) return 1;

  switch (Confirm(run.data.get())) {
    case Answer::kEnd:
      return 1;
    case Answer::kNo:
      std::cout << "\n\tYour analysis is important to us. Please edit parameters in the NEXUS "
                   "file, then restart MorvaKine."
                << std::flush;
      return 0;
    case Answer::kYes:
      break;
  }
  return RunAnalysis(run);
}
