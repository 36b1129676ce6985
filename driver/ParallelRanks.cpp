#include "driver/ParallelRanks.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <list>
#include <thread>
#include <vector>

#ifdef MORVAKINE_MPI
#include <mpi.h>
#endif

namespace parallel {

namespace {

int rank = 0;
int size = 1;

#ifdef MORVAKINE_MPI
const int kOutcomeTag = 1;
const int kHeartbeatTag = 2;
const int kDefaultRankTimeout = 60;

using Clock = std::chrono::steady_clock;

// What the ranks other than 0 print goes nowhere.
class Discard : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

bool started = false;
bool threads_ok = false;
Discard discard;
std::streambuf* saved_out = nullptr;
// Sends under way and their bytes, kept until they are complete.
std::list<std::string> pending_bytes;
std::vector<MPI_Request> pending;
std::thread heartbeat;
std::atomic<bool> heartbeat_stop{false};
// Rank 0: when each rank was last heard from.
std::vector<Clock::time_point> last_heard;

// mpirun (OpenMPI) and srun (PMIx or PMI-2) tell their processes so in the
// environment.
bool StartedByLauncher() {
  for (const char* name : {"OMPI_COMM_WORLD_SIZE", "PMIX_RANK", "PMI_RANK", "PMI_SIZE"})
    if (std::getenv(name) != nullptr) return true;
  return false;
}

int RankTimeoutSeconds() {
  const char* text = std::getenv("MORVAKINE_RANK_TIMEOUT");
  if (text == nullptr) return kDefaultRankTimeout;
  const int v = std::atoi(text);
  return v > 0 ? v : kDefaultRankTimeout;
}

void StopHeartbeat() {
  if (!heartbeat.joinable()) return;
  heartbeat_stop = true;
  heartbeat.join();
}

// Takes every heartbeat that has arrived.
void DrainHeartbeats() {
  for (;;) {
    int flag = 0;
    MPI_Status status;
    if (MPI_Iprobe(MPI_ANY_SOURCE, kHeartbeatTag, MPI_COMM_WORLD, &flag, &status) != MPI_SUCCESS ||
        !flag) {
      return;
    }
    char beat = 0;
    MPI_Recv(&beat, 1, MPI_CHAR, status.MPI_SOURCE, kHeartbeatTag, MPI_COMM_WORLD,
             MPI_STATUS_IGNORE);
    if (status.MPI_SOURCE >= 0 && status.MPI_SOURCE < size)
      last_heard[static_cast<size_t>(status.MPI_SOURCE)] = Clock::now();
  }
}
#endif

}  // namespace

#ifdef MORVAKINE_MPI

MpiScope::MpiScope(int* argc, char*** argv) {
  // A program started alone is one rank without MPI: a run of the MPI build
  // outside mpirun or srun then depends on nothing MPI needs (its session
  // files, its daemons).
  if (!StartedByLauncher()) return;
  // The run works on a thread of its own (util/DeepStack.h) and a rank's
  // heartbeat on another: several threads make calls.
  int provided = 0;
  if (MPI_Init_thread(argc, argv, MPI_THREAD_MULTIPLE, &provided) != MPI_SUCCESS) return;
  started = true;
  threads_ok = provided >= MPI_THREAD_MULTIPLE;
  // A failed exchange is reported to the caller (a lost rank) rather than
  // ending the job.
  MPI_Comm_set_errhandler(MPI_COMM_WORLD, MPI_ERRORS_RETURN);
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  MPI_Comm_size(MPI_COMM_WORLD, &size);
  last_heard.assign(static_cast<size_t>(size), Clock::now());
  if (rank != 0) saved_out = std::cout.rdbuf(&discard);
}

MpiScope::~MpiScope() {
  if (!started) return;
  FinishSends();
  std::cout << std::flush;
  if (saved_out != nullptr) std::cout.rdbuf(saved_out);
  MPI_Finalize();
}

unsigned int ShareSeed(unsigned int seed) {
  if (size > 1) MPI_Bcast(&seed, 1, MPI_UNSIGNED, 0, MPI_COMM_WORLD);
  return seed;
}

void StartHeartbeat() {
  if (rank == 0 || !threads_ok || heartbeat.joinable()) return;
  heartbeat_stop = false;
  heartbeat = std::thread([] {
    while (!heartbeat_stop) {
      char beat = 1;
      MPI_Send(&beat, 1, MPI_CHAR, 0, kHeartbeatTag, MPI_COMM_WORLD);
      for (int i = 0; i < 10 && !heartbeat_stop; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
}

void SendToRoot(std::string bytes) {
  if (bytes.size() > static_cast<size_t>(INT_MAX)) bytes.clear();
  pending_bytes.push_back(std::move(bytes));
  const std::string& kept = pending_bytes.back();
  MPI_Request request;
  if (MPI_Isend(kept.data(), static_cast<int>(kept.size()), MPI_BYTE, 0, kOutcomeTag,
                MPI_COMM_WORLD, &request) == MPI_SUCCESS) {
    pending.push_back(request);
  }
}

void FinishSends() {
  if (!pending.empty())
    MPI_Waitall(static_cast<int>(pending.size()), pending.data(), MPI_STATUSES_IGNORE);
  pending.clear();
  pending_bytes.clear();
  StopHeartbeat();
}

bool ReceiveFrom(int from, std::string& bytes) {
  if (from <= 0 || from >= size) return false;
  const auto timeout = std::chrono::seconds(RankTimeoutSeconds());
  for (;;) {
    int flag = 0;
    MPI_Status status;
    if (MPI_Iprobe(from, kOutcomeTag, MPI_COMM_WORLD, &flag, &status) != MPI_SUCCESS) return false;
    if (flag) break;
    if (threads_ok) {
      DrainHeartbeats();
      if (Clock::now() - last_heard[static_cast<size_t>(from)] > timeout) return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  MPI_Status status;
  if (MPI_Probe(from, kOutcomeTag, MPI_COMM_WORLD, &status) != MPI_SUCCESS) return false;
  int count = 0;
  if (MPI_Get_count(&status, MPI_BYTE, &count) != MPI_SUCCESS || count < 0) return false;
  bytes.assign(static_cast<size_t>(count), '\0');
  if (MPI_Recv(&bytes[0], count, MPI_BYTE, from, kOutcomeTag, MPI_COMM_WORLD, MPI_STATUS_IGNORE) !=
      MPI_SUCCESS) {
    return false;
  }
  last_heard[static_cast<size_t>(from)] = Clock::now();
  return true;
}

#else

MpiScope::MpiScope(int*, char***) {}
MpiScope::~MpiScope() = default;
unsigned int ShareSeed(unsigned int seed) { return seed; }
void StartHeartbeat() {}
void SendToRoot(std::string) {}
void FinishSends() {}
bool ReceiveFrom(int, std::string&) { return false; }

#endif

int Rank() { return rank; }
int Size() { return size; }

}  // namespace parallel
