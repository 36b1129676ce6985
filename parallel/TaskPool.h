#pragma once

#include <functional>
#include <string>

// Tasks 1..N of a run done by other processes (WorkerPool: worker
// processes of this machine; RankPool: the ranks of an MPI job), whose
// bytes the process that writes takes in task order, so that it writes what
// it would write doing the tasks one after another itself.
class TaskPool {
 public:
  using Task = std::function<std::string(int task)>;
  enum class Result {
    kDone,      // bytes hold what the task returned
    kNotBegun,  // a stop request came before it was handed out
    kLost       // the process doing it died, or no process was left to do it
  };

  virtual ~TaskPool() = default;
  // Waits for `task`. Tasks are taken in order 1, 2, ..., each once.
  virtual Result Take(int task, std::string& bytes) = 0;
};
