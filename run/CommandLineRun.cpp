#include "run/CommandLineRun.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "data/DATA.h"
#include "nexus/OutgroupNames.h"
#include "nexus/SettingEcho.h"
#include "nexus/TreeFile.h"
#include "nexus/UserTrees.h"
#include "output/ResultsTable.h"
#include "output/SafeFile.h"
#include "parallel/ParallelRanks.h"
#include "parallel/WorkerPool.h"
#include "run/AnalysisRun.h"
#include "run/CommandLine.h"
#include "run/QuietOutput.h"
#include "run/RunDriver.h"
#include "run/RunRecord.h"
#include "search/Checkpoint.h"
#include "search/HeuristicSearchClass.h"
#include "util/ProgressLine.h"
#include "util/RandomDraws.h"
#include "util/StopRequest.h"

namespace {

bool IsFolder(const std::string& path) {
  struct stat s;
  return stat(path.c_str(), &s) == 0 && S_ISDIR(s.st_mode);
}

// The stem the result files take: the input's own, or --out's. A prefix
// naming a folder (or ending in '/') puts the files there under the stem
// of the input's base name.
std::string ResultStem(const std::string& input, const std::string& prefix) {
  std::string stem(input.size() + 1, '\0');
  MakeStem(input.c_str(), &stem[0], static_cast<int>(stem.size()));
  stem.resize(std::strlen(stem.c_str()));
  if (prefix.empty()) return stem;
  if (prefix.back() != '/' && !IsFolder(prefix)) return prefix;
  const size_t slash = stem.rfind('/');
  const std::string base = slash == std::string::npos ? stem : stem.substr(slash + 1);
  return prefix.back() == '/' ? prefix + base : prefix + "/" + base;
}

// The folder the result files of --out go to must be there already.
bool OutFolderMissing(const std::string& prefix) {
  if (prefix.empty()) return false;
  if (prefix.back() == '/') return !IsFolder(prefix);
  const size_t slash = prefix.rfind('/');
  if (slash == std::string::npos || IsFolder(prefix)) return false;
  return !IsFolder(slash == 0 ? "/" : prefix.substr(0, slash));
}

bool HasSettings(const CommandLineOptions& o) {
  return o.seed || o.reps || o.max_trees || !o.outgroup.empty() || o.anc_heuristic || o.swap ||
         o.hits || o.ratchet || o.fuse;
}

// Printed once, by rank 0, when the run has several.
void UsageFault(const std::string& message) {
  if (parallel::Rank() == 0) std::cerr << "morvakine: " << message << std::endl;
}

// Threads when --threads is not given: for a run on its own the cores this
// process may run on (as for --jobs: a taskset or a batch system's share);
// one per rank for a run on several MPI ranks, which share the machine's
// cores between them.
int DefaultThreads() { return parallel::Size() > 1 ? 1 : LocalCores(); }

}  // namespace

int RunFromCommandLine(int argc, const char* const* argv) {
  const ParsedCommandLine parsed = ParseCommandLine(argc, argv);
  if (parallel::Size() > 1 &&
      (parsed.action == CommandLineAction::kInteractive ||
       (parsed.action == CommandLineAction::kRun && !parsed.options.independent_replicates))) {
    // Every rank would run the same search and write the same files.
    UsageFault("a run on " + std::to_string(parallel::Size()) +
               " MPI ranks needs --independent-replicates");
    return 2;
  }
  if (parsed.action == CommandLineAction::kRun && parsed.options.jobs > 1 && parallel::UnderMpi()) {
    // An MPI job spreads its replicates over its ranks, one process each.
    UsageFault("--jobs cannot be used in an MPI job: start one rank per core instead");
    return 2;
  }
  if (parsed.action == CommandLineAction::kRun && parallel::Size() > 1 &&
      (!parsed.options.checkpoint_file.empty() || !parsed.options.resume_file.empty())) {
    // The checkpoint of independent replicates is kept by the process that
    // gathers them, for replicates on local workers (--jobs) only.
    UsageFault(
        "--checkpoint and --resume cannot be used on several MPI ranks (use --jobs on one "
        "machine)");
    return 2;
  }
  switch (parsed.action) {
    case CommandLineAction::kInteractive:
      random_draws::SetDrawThreads(DefaultThreads());
      return RunMorvaKine();
    case CommandLineAction::kHelp:
      PrintHelp(std::cout);
      return 0;
    case CommandLineAction::kVersion:
      PrintVersion(std::cout);
      return 0;
    case CommandLineAction::kUsageError:
      UsageFault(parsed.message + " (morvakine --help lists the options)");
      return 2;
    case CommandLineAction::kRun:
      break;
  }
  if (!std::ifstream(parsed.options.input).is_open()) {
    UsageFault("cannot open the NEXUS file '" + parsed.options.input + "'");
    return 2;
  }
  if (!parsed.options.trees_file.empty() && !std::ifstream(parsed.options.trees_file).is_open()) {
    UsageFault("cannot open the tree file '" + parsed.options.trees_file + "' of --trees");
    return 2;
  }
  if (!parsed.options.resume_file.empty() && !std::ifstream(parsed.options.resume_file).is_open()) {
    UsageFault("cannot open the checkpoint '" + parsed.options.resume_file + "' of --resume");
    return 2;
  }
  if (!parsed.options.constraint_file.empty() &&
      !std::ifstream(parsed.options.constraint_file).is_open()) {
    UsageFault("cannot open the tree file '" + parsed.options.constraint_file +
               "' of --constraint");
    return 2;
  }
  if (OutFolderMissing(parsed.options.out_prefix)) {
    UsageFault("the folder of --out '" + parsed.options.out_prefix + "' does not exist");
    return 2;
  }
  QuietConsole console(parsed.options.quiet);
  random_draws::SetDrawThreads(parsed.options.threads > 0 ? parsed.options.threads
                                                          : DefaultThreads());
  return RunMorvaKine(&parsed.options);
}

bool SetCommandLineFileNames(RunRecord& run) {
  const CommandLineOptions& o = *run.options;
  const std::string stem = ResultStem(o.input, o.out_prefix);
  const std::string tree_file = stem + "_trees_MorvaKine.nex";
  // The stem is kept in a shorter buffer than the names made from it: a
  // stem cut short would name some files after another run's stem (and
  // clear that run's pictures), so both must fit.
  if (tree_file.size() >= sizeof run.tree_file || stem.size() >= sizeof run.stem) {
    std::cout << "\n\t***\tThe result file names would be too long (at most " << sizeof run.stem - 1
              << " characters before \"_trees_MorvaKine.nex\"); nothing was searched or "
                 "written.\n";
    return false;
  }
  std::snprintf(run.stem, sizeof run.stem, "%s", stem.c_str());
  std::snprintf(run.tree_file, sizeof run.tree_file, "%s", tree_file.c_str());
  std::snprintf(run.summary_file, sizeof run.summary_file, "%s_sum_MorvaKine.txt", stem.c_str());
  run.temp_file = stem + "_trees_temp.nex";
  return true;
}

namespace {

// A --outgroup name that names no taxon is a usage fault: the run would
// otherwise search without the outgroup that was asked for. Says so with
// the nearest taxon names; true when every name names a taxon.
bool OutgroupNamesFound(const RunRecord& run) {
  OutgroupLookup lookup(run.data.get());
  for (const std::string& name : run.options->outgroup) {
    if (lookup.Find(name) > 0) continue;
    const std::vector<std::string> closest = lookup.Closest(name);
    UsageFault("--outgroup '" + name + "' names no taxon of the matrix" +
               (closest.empty() ? "" : " (the closest names: " + JoinLabels(closest) + ")"));
    return false;
  }
  return true;
}

// --trees, else the file's TREEFILE (a relative name in the data file's
// folder): the trees of that file replace those of the input's TREES block,
// for scoring (the trees a SCORE command copied included) or, without
// --score, as the start trees. True when there is none; false (after a
// "***" line) when the file gives no tree to use.
bool UseTreeFile(RunRecord& run) {
  std::string path = run.options != nullptr ? run.options->trees_file : std::string();
  if (path.empty() && !run.requests.tree_file.empty()) {
    path = run.requests.tree_file;
    if (path.front() != '/' && run.input_name != nullptr)
      path = PathInFolder(FolderOf(run.input_name), path);
  }
  if (path.empty()) return true;
  run.trees_file = path;
  const bool read =
      ReadTreeFile(path, usertrees, run.data.get(), &n_starttrees, &unresolved_usertrees);
  // Trees with polytomies can be scored (their best resolutions), not
  // searched from.
  const bool scored = run.requests.score != ResultRequests::Score::kOff;
  if (!read || (n_starttrees < 1 && !(scored && !unresolved_usertrees.empty()))) {
    std::cout << "\n\t***\tNo tree of '" << path
              << "' can be used. Nothing was scored, searched or written.\n";
    return false;
  }
  // Its trees have no names a CONSTRAINT could take.
  usertree_names.clear();
  if (run.requests.score != ResultRequests::Score::kOff) {
    run.requests.score_trees_copied = false;
    run.requests.score_trees.reset();
    run.requests.score_tree_count = 0;
  } else {
    run.search->SetStartTrees(usertrees, &n_starttrees);
    std::cout << "\t\tSetting the trees of '" << path << "' as start trees for analysis\n";
  }
  return true;
}

// --checkpoint, --resume and the progress line. The input's fingerprint is
// that of the NEXUS file and of --trees' file, byte for byte; the search
// adds the settings in effect.
void SetCheckpointing(RunRecord& run) {
  const CommandLineOptions& o = *run.options;
  HeuristicSearchClass* search = run.search.get();
  // Independent replicates search one replicate at a time, in workers of
  // their own: a line of each would tell nothing of the whole.
  search->SetProgress(!o.independent_replicates && ProgressWanted(o.progress, o.no_progress));
  if (o.checkpoint_file.empty() && o.resume_file.empty()) return;
  uint64_t print = TextPrint("");
  FilePrint(o.input, print);
  if (!o.trees_file.empty()) FilePrint(o.trees_file, print);
  char hex[24];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(print));
  search->SetCheckpoint(o.checkpoint_file.empty() ? o.resume_file : o.checkpoint_file,
                        o.resume_file, hex);
  search->SetCheckpointInterval(o.checkpoint_interval);
}

}  // namespace

int ApplyCommandLineSettings(RunRecord& run) {
  if (run.search == nullptr) return 0;
  // The interactive run: TREEFILE alone.
  if (run.options == nullptr) return UseTreeFile(run) ? 0 : 1;
  const CommandLineOptions& o = *run.options;
  if (!OutgroupNamesFound(run)) return 2;
  HeuristicSearchClass* search = run.search.get();
  if (!run.temp_file.empty()) search->SetTempTreeFile(run.temp_file);
  run.requests.Add(o.results);
  if (!UseTreeFile(run)) return 1;
  SetCheckpointing(run);
  if (!o.constraint_file.empty()) {
    std::vector<std::vector<int>> clades;
    if (!ReadConstraintTree(o.constraint_file, run.data.get(), clades)) {
      std::cout << "\n\t***\tThe constraint cannot be used. Nothing was searched or written.\n";
      return 1;
    }
    search->SetConstraint(clades);
  }
  if (o.independent_replicates && search->GetHitsWanted() > 0) {
    // Each replicate is a search of its own (the command line refuses
    // --hits with the option; a block's HITS is dropped here).
    std::cout << "\t***\tHITS is not used with --independent-replicates: every replicate runs\n";
    search->SetHitsWanted(0);
  }
  if (o.independent_replicates && search->GetFuse()) {
    // Likewise a block's FUSE: an independent replicate has no stored
    // trees to fuse with.
    std::cout << "\t***\tFUSE is not used with --independent-replicates: no replicate fuses\n";
    search->SetFuse(false);
  }
  if (!HasSettings(o)) return 0;
  std::cout << "\tSettings from the command line...\n";
  if (o.max_trees) SetMaxTreesEchoed(search, *o.max_trees);
  if (o.reps) SetSearchRepsEchoed(search, *o.reps);
  if (o.anc_heuristic) SetAncTypeEchoed(search, *o.anc_heuristic);
  if (o.swap) SetSwapMovesEchoed(search, o.swap);
  if (o.hits) SetHitsEchoed(search, *o.hits);
  if (o.ratchet) SetRatchetEchoed(search, *o.ratchet);
  if (o.fuse) SetFuseEchoed(search);
  if (!o.outgroup.empty()) {
    // The command line's list replaces the block's.
    search->AllocateOutgroup();
    search->outgroup_set = false;
    EchoOutgroupStart();
    OutgroupLookup lookup(run.data.get());
    for (const std::string& name : o.outgroup)
      AddOutgroupNameEchoed(name.c_str(), lookup, run.data.get(), search);
  }
  if (o.seed) SetSeedEchoed(search, *o.seed);
  return 0;
}

void PrintTreeFilePath(const RunRecord& run) {
  if (run.options != nullptr) std::cout << "\t" << run.tree_file << "\n";
}

void PrintTreeLimitNote(const RunRecord& run, int count) {
  if (run.options == nullptr || run.search == nullptr) return;
  const int limit = *run.search->GetMaxTrees();
  // The result list keeps at most limit-1 trees; once it is full, further
  // equally good trees of later islands are dropped.
  if (count < limit - 1 || count <= 0) return;
  std::cout << "\n\t***\tThe tree limit was reached (MAXTREES " << limit
            << "): more equally good trees may exist (raise MAXTREES); the tree file holds the "
               "first "
            << count << " of them.\n";
}

StopHandling::StopHandling(const RunRecord& run) {
  InstallStopHandlers(run.options != nullptr ? run.options->time_limit_seconds : 0);
}

StopHandling::~StopHandling() { RestoreStopHandlers(); }
