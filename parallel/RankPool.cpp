#include "parallel/RankPool.h"

#include <utility>

#include "parallel/ParallelRanks.h"

namespace {

// Leads the bytes of every task a rank sends: a message without it (the
// empty one a relay sends for its worker that died) is no task's.
const char kTaskMark = 'T';

}  // namespace

RankPool::RankPool(int tasks, Task task) : task_(std::move(task)), tasks_(tasks) {}

TaskPool::Result RankPool::Take(int task, std::string& bytes) {
  if (task < 1 || task > tasks_) return Result::kLost;
  const int owner = (task - 1) % parallel::Size();
  if (owner == 0) {
    bytes = task_(task);
    return Result::kDone;
  }
  if (parallel::RankLost(owner)) return Result::kLost;
  std::string message;
  if (!parallel::ReceiveFrom(owner, message) || message.empty() || message[0] != kTaskMark) {
    parallel::DropRank(owner);
    ++lost_ranks_;
    return Result::kLost;
  }
  bytes = message.substr(1);
  return Result::kDone;
}

void ServeRankTasks(int tasks, const TaskPool::Task& task) {
  parallel::StartHeartbeat();
  for (int k = parallel::Rank() + 1; k <= tasks; k += parallel::Size())
    parallel::SendToRoot(kTaskMark + task(k));
}
