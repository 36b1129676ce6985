#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "parallel/TaskPool.h"

// Tasks 1..N of a run done by worker processes of this machine. A worker
// is a child forked from the process that makes the pool, so it starts
// with everything that process holds (the data, the settings, the search
// object) and gives back only the bytes its task makes; the process-wide
// state of a search (the random draws, the stop request, the user tree
// list) is then each worker's own. The maker hands the tasks out in order,
// one at a time to each worker that is free, and takes their bytes in task
// order (Take), so the run writes what it would write doing the tasks one
// after another itself.
//
// - Workers never print: their standard input and output are /dev/null
//   (what a task prints it captures and returns in its bytes).
// - A stop request of the maker (a signal, the time limit) is passed on to
//   every worker as the same request, once; from then on no further task
//   is handed out, but task 1 always is, so that a run has its beginning.
//   A worker takes SIGINT, SIGTERM and SIGALRM only as a stop request
//   (SIGINT from the terminal reaches it too, and a second one must not
//   end it while the maker writes what was found); a second SIGINT ends
//   the maker, and a worker ends with its maker.
// - A worker that dies (killed, out of memory, a crash) or whose channel
//   breaks loses the task it was doing; the others go on with the rest.
// - At most a window of 4 tasks per worker beyond the last one taken is
//   handed out, which bounds the bytes held for tasks that finished early.
class WorkerPool : public TaskPool {
 public:
  // Starts up to `workers` workers for tasks 1..tasks (fewer when a fork
  // fails: Workers() says how many) and hands out the first tasks. The
  // task function runs in the workers only. Standard output is flushed
  // first, so that nothing buffered is written twice.
  WorkerPool(int workers, int tasks, Task task);
  // Ends the workers (one still busy is killed) and waits for them.
  ~WorkerPool() override;
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int Workers() const { return static_cast<int>(workers_.size()); }
  // Waits for `task` while handing out further tasks. Tasks are taken in
  // order 1, 2, ..., each once.
  Result Take(int task, std::string& bytes) override;
  // Workers that died or whose channel broke so far.
  int LostWorkers() const { return lost_workers_; }

 private:
  struct Worker {
    pid_t pid = -1;
    int fd = -1;   // -1 once the worker is gone
    int task = 0;  // the task it is doing, 0 when free
  };
  enum class State : char { kWaiting, kRunning, kDone, kLost };

  void HandOut();
  void WaitForWorkers();
  void Receive(Worker& w);
  void Drop(Worker& w);
  void PassOnStop();
  int LiveWorkers() const;

  Task task_;
  int tasks_;
  std::vector<Worker> workers_;
  std::vector<State> state_;          // [1..tasks]
  std::map<int, std::string> bytes_;  // finished tasks not yet taken
  int next_ = 1;                      // the next task to hand out
  int taken_ = 0;                     // the last task taken
  int window_;
  bool stop_passed_on_ = false;
  int lost_workers_ = 0;
};

// The cores this process may run on (its CPU affinity, as `nproc` counts
// them), at least 1.
int LocalCores();
