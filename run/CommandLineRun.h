#pragma once

struct RunRecord;

// A run from the command line: `morvakine [options] FILE.nex` reads the file
// without the file prompt and searches without the confirmation question;
// without arguments the interactive dialogue runs. --help and --version
// print to standard output (status 0); a usage fault is one line on
// standard error (status 2). Returns the exit status.
int RunFromCommandLine(int argc, const char* const* argv);

// Result file names of a run with a file argument, from the input name and
// --out: the stem's tree, summary and intermediate files. False (after a
// "***" message) when the names would not fit the run record.
bool SetCommandLineFileNames(RunRecord& run);

// The command-line settings (--seed, --reps, --max-trees, --outgroup,
// --anc-type), set through the setters of the MORVAKINE block with its
// echo, and the intermediate tree file, on run.search. With --trees, or
// else the file's TREEFILE (in the interactive run too), the trees of that
// file become the trees to score or the start trees. Returns 0 to go on, or
// the status the run ends with: 2 after a usage fault on standard error
// when an --outgroup name names no taxon of the matrix (nothing is set), 1
// when the tree file gives no tree to use.
int ApplyCommandLineSettings(RunRecord& run);
// The path of the tree file, on its own line after the line that says it
// was written (command-line runs only).
void PrintTreeFilePath(const RunRecord& run);
// The "***" line after the island table of a command-line run whose result
// list filled up to the tree limit.
void PrintTreeLimitNote(const RunRecord& run, int count);

// Catches SIGINT, SIGTERM and the time limit of the run for its lifetime
// (see util/StopRequest.h).
class StopHandling {
 public:
  explicit StopHandling(const RunRecord& run);
  ~StopHandling();
  StopHandling(const StopHandling&) = delete;
  StopHandling& operator=(const StopHandling&) = delete;
};
