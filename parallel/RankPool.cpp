#include "parallel/RankPool.h"

#include <utility>

#include "parallel/ParallelRanks.h"
#include "util/StopRequest.h"

namespace {

// Leads the bytes of every task a rank sends: a message without it (the
// empty one a relay sends for its worker that died) is no task's.
const char kTaskMark = 'T';
// Sent instead of the rank's remaining tasks once a stop request reached it
// (its time limit, a signal), with the request: none of them begins, as a
// worker pool hands out no further task.
const char kStoppedMark = 'S';

}  // namespace

RankPool::RankPool(int tasks, Task task)
    : task_(std::move(task)),
      tasks_(tasks),
      stopped_(static_cast<size_t>(parallel::Size()), false) {}

TaskPool::Result RankPool::Take(int task, std::string& bytes) {
  if (task < 1 || task > tasks_) return Result::kLost;
  const int owner = (task - 1) % parallel::Size();
  if (owner == 0) {
    bytes = task_(task);
    return Result::kDone;
  }
  if (stopped_[static_cast<size_t>(owner)]) return Result::kNotBegun;
  if (parallel::RankLost(owner)) return Result::kLost;
  std::string message;
  if (parallel::ReceiveFrom(owner, message) && message.size() == 2 && message[0] == kStoppedMark) {
    stopped_[static_cast<size_t>(owner)] = true;
    // Another rank's stop stops the run too.
    if (!StopRequested()) RequestStop(static_cast<StopReason>(message[1]));
    return Result::kNotBegun;
  }
  if (message.empty() || message[0] != kTaskMark) {
    parallel::DropRank(owner);
    ++lost_ranks_;
    return Result::kLost;
  }
  bytes = message.substr(1);
  return Result::kDone;
}

void ServeRankTasks(int tasks, const TaskPool::Task& task) {
  parallel::StartHeartbeat();
  for (int k = parallel::Rank() + 1; k <= tasks; k += parallel::Size()) {
    if (StopRequested()) {
      parallel::SendToRoot(std::string{kStoppedMark, static_cast<char>(g_stop_request.load())});
      return;
    }
    parallel::SendToRoot(kTaskMark + task(k));
  }
}
