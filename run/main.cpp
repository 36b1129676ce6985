#include <cstdio>
#include <iostream>
#include <new>

#include "data/CountLimits.h"
#include "parallel/ParallelRanks.h"
#include "run/CommandLineRun.h"
#include "util/Alloc.h"
#include "util/DeepStack.h"
#include "util/RunAbort.h"
#include "util/StandardOutput.h"

int main(int argc, char** argv) {
  // The ranks of a run started by mpirun, in an MPI build; nothing otherwise.
  parallel::MpiScope mpi(&argc, &argv);
  PrepareStandardOutput();
  // The tree walks recurse once per level of a tree: the run works on a
  // stack that holds a ladder of the largest taxa count (util/DeepStack.h),
  // twice over, since the branch swapping reroots and scores copies of the
  // tree from inside its own walk of it.
  const int status = RunOnStack(StackForTreeLevels(2 * kMaxTaxaCount), [argc, argv] {
    try {
      return RunFromCommandLine(argc, argv);
    } catch (const RunAbort& end) {
      std::cout << std::flush;
      return end.status;
    } catch (const std::bad_alloc& error) {
      ReportOutOfMemory(error);
      return 1;
    }
  });
  // A transcript that could not be written is an error of the run, whatever
  // became of its files.
  return StandardOutputLost() ? 1 : status;
}
