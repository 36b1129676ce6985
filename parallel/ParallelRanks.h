#pragma once

#include <string>

// The processes of one run. In a build with MPI (MORVAKINE_MPI) a run
// started by mpirun or srun has one process (rank) per slot; rank 0 prints
// and writes, the others print nothing. In any other build, or a run
// started alone, there is one rank, rank 0.
namespace parallel {

// Started first thing in main and finished at its end.
class MpiScope {
 public:
  MpiScope(int* argc, char*** argv);
  ~MpiScope();
  MpiScope(const MpiScope&) = delete;
  MpiScope& operator=(const MpiScope&) = delete;
};

int Rank();
int Size();
// True in a process of an MPI job (a rank, or the worker of one), even a
// job of one rank: such a process forks no local workers (WorkerPool).
bool UnderMpi();
// Rank 0's value, on every rank (every rank calls it).
unsigned int ShareSeed(unsigned int seed);

// A rank other than 0 says it is alive, once a second, from a thread of its
// own while it works (StartHeartbeat) until FinishSends. Rank 0 counts a
// rank as lost when it waits for it and has heard nothing from it for the
// rank timeout: MORVAKINE_RANK_TIMEOUT seconds, 60 without it.
void StartHeartbeat();
// Sends the bytes to rank 0 without waiting for it; the sends are complete
// once FinishSends returns. In order: rank 0 receives them in the order sent.
void SendToRoot(std::string bytes);
void FinishSends();
// The next bytes rank `from` sent. False when they cannot be had: the rank
// was lost (it was silent for the rank timeout, or the exchange failed),
// and from then on it counts as lost (RankLost).
bool ReceiveFrom(int from, std::string& bytes);
// Rank 0: whether rank `from` was lost; DropRank counts it as lost (its
// bytes were not what it was to send).
bool RankLost(int from);
void DropRank(int from);

// What the ranks other than 0 do after the search is decided by rank 0:
// it sends each rank that is not lost the same order (SendOrder, without
// waiting; in order), and a rank other than 0 waits for the next one
// (ReceiveOrder: false when it cannot be had). A send to a rank lost after
// it was sent is not waited for at the end.
void SendOrder(const std::string& bytes);
bool ReceiveOrder(std::string& bytes);

}  // namespace parallel
