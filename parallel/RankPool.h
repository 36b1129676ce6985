#pragma once

#include <string>
#include <vector>

#include "parallel/TaskPool.h"

// Tasks 1..N spread over the ranks of an MPI job (ParallelRanks): rank k of
// K does tasks k+1, k+1+K, ... in that order and sends each one's bytes to
// rank 0 (ServeRankTasks); rank 0 does its own share itself, in Take, between
// taking the others' bytes. With one rank, rank 0 does every task.
//
// A rank that was lost (ReceiveFrom: it was silent for the rank timeout, or
// its worker died and its relay said so with an empty message) loses its
// tasks from there on: Take says kLost for them. A rank that a stop request
// reaches (its time limit, a signal) begins none of its remaining tasks and
// says so: Take says kNotBegun for them, and the stop is requested on rank
// 0 too. The bytes of a task are sent behind a mark, so that an empty task
// result is not an empty message.
class RankPool : public TaskPool {
 public:
  // On rank 0. The task function runs here for rank 0's share only.
  RankPool(int tasks, Task task);
  Result Take(int task, std::string& bytes) override;
  // Ranks found lost while taking this pool's tasks.
  int LostRanks() const { return lost_ranks_; }

 private:
  Task task_;
  int tasks_;
  int lost_ranks_ = 0;
  std::vector<bool> stopped_;  // by rank: it sent that it stopped
};

// On a rank other than 0: its share of tasks 1..tasks, each one's bytes sent
// to rank 0 as soon as it is done.
void ServeRankTasks(int tasks, const TaskPool::Task& task);
