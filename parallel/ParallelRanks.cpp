#include "parallel/ParallelRanks.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <list>
#include <thread>
#include <utility>
#include <vector>

#ifdef MORVAKINE_MPI
#include <mpi.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "parallel/RelayChannel.h"
#endif

namespace parallel {

namespace {

int rank = 0;
int size = 1;

#ifdef MORVAKINE_MPI
const int kOutcomeTag = 1;
const int kHeartbeatTag = 2;
const int kOrderTag = 3;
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
// On rank 0: a rank was lost. It fell silent or its exchange failed (the
// rank, relay and all, is gone, as when mpirun --enable-recovery keeps the
// job going after it died), and MPI_Finalize would wait for it for ever; or
// its worker died, and an order already sent to it may never be taken.
bool rank_gone = false;
// In the worker of a rank other than 0: the socket to its relay (-1
// otherwise).
int relay_fd = -1;
// In a relay: its worker.
volatile pid_t worker_pid = 0;
const char kSeedMessage = 'S';
const char kOutcomeMessage = 'O';
// A worker asks its relay for rank 0's next order ('R', empty) and is
// answered with it ('R') or with none ('N': it could not be had).
const char kOrderMessage = 'R';
const char kNoOrderMessage = 'N';
Discard discard;
std::streambuf* saved_out = nullptr;
// Sends under way and their bytes, kept until they are complete.
std::list<std::string> pending_bytes;
std::vector<MPI_Request> pending;
// Rank 0: the orders under way, with the rank each goes to.
std::vector<std::pair<int, MPI_Request>> pending_orders;
// Rank 0: the ranks counted as lost.
std::vector<bool> lost;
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

// The rank the launcher gave this process, before MPI is started: -1 when
// it says none.
int LauncherRank() {
  for (const char* name : {"OMPI_COMM_WORLD_RANK", "PMIX_RANK", "PMI_RANK", "SLURM_PROCID"}) {
    const char* text = std::getenv(name);
    if (text != nullptr && *text != '\0') return std::atoi(text);
  }
  return -1;
}

// A relay passes SIGINT and SIGTERM (which mpirun and srun pass to the
// ranks) on to its worker.
void ForwardSignal(int sig) {
  if (worker_pid > 0) kill(worker_pid, sig);
}

void SendToRootNow(std::string bytes);
bool ReceiveFromNow(int from, std::string& bytes);

// The next order from rank 0, over MPI (a relay, or a rank that has no
// worker).
bool ReceiveOrderNow(std::string& bytes) {
  MPI_Status status;
  if (MPI_Probe(0, kOrderTag, MPI_COMM_WORLD, &status) != MPI_SUCCESS) return false;
  int count = 0;
  if (MPI_Get_count(&status, MPI_BYTE, &count) != MPI_SUCCESS || count < 0) return false;
  bytes.assign(static_cast<size_t>(count), '\0');
  return MPI_Recv(&bytes[0], count, MPI_BYTE, 0, kOrderTag, MPI_COMM_WORLD, MPI_STATUS_IGNORE) ==
         MPI_SUCCESS;
}

// The relay of a rank other than 0: it takes its worker's requests and
// outcomes and makes the MPI calls for it, until the worker ends. A worker
// that ends by a signal (killed, out of memory, a crash) before its last
// replicate leaves one outcome that cannot be read: rank 0 counts the rank's
// replicates from there on as lost, names them and ends with status 1,
// while this rank ends normally (mpirun would otherwise end the whole job
// at once). Returns the status to end with.
int Relay(int fd, pid_t pid) {
  worker_pid = pid;
  struct sigaction act {};
  act.sa_handler = ForwardSignal;
  sigemptyset(&act.sa_mask);
  sigaction(SIGINT, &act, nullptr);
  sigaction(SIGTERM, &act, nullptr);
  bool seeded = false;
  char kind = 0;
  std::string payload;
  while (relay_channel::ReadMessage(fd, kind, payload, relay_channel::kMostMessageBytes)) {
    if (kind == kSeedMessage && payload.size() == sizeof(unsigned int)) {
      unsigned int seed = 0;
      std::memcpy(&seed, payload.data(), sizeof seed);
      MPI_Bcast(&seed, 1, MPI_UNSIGNED, 0, MPI_COMM_WORLD);
      if (!relay_channel::WriteAll(fd, &seed, sizeof seed)) break;
      seeded = true;
      StartHeartbeat();
    } else if (kind == kOutcomeMessage) {
      SendToRootNow(std::move(payload));
    } else if (kind == kOrderMessage) {
      // A rank that searched nothing of the run's own (no replicates) is
      // heard from while it waits for its orders and does them.
      StartHeartbeat();
      std::string order;
      const bool had = ReceiveOrderNow(order);
      if (!relay_channel::SendMessage(fd, had ? kOrderMessage : kNoOrderMessage, order)) break;
    }
  }
  close(fd);
  int wait_status = 0;
  while (waitpid(pid, &wait_status, 0) < 0 && errno == EINTR) {
  }
  worker_pid = 0;
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (seeded) SendToRootNow(std::string());
  return 0;
}
#endif

}  // namespace

#ifdef MORVAKINE_MPI

MpiScope::MpiScope(int* argc, char*** argv) {
  // A program started alone is one rank without MPI: a run of the MPI build
  // outside mpirun or srun then depends on nothing MPI needs (its session
  // files, its daemons).
  if (!StartedByLauncher()) return;
  // A rank other than 0 is two processes: a relay that MPI knows and a
  // worker that searches and talks to the relay over a socket, so that a
  // worker that dies is reported by its relay instead of ending the job.
  // The split comes before MPI starts: the worker never touches MPI.
  int fds[2] = {-1, -1};
  pid_t pid = -1;
  if (LauncherRank() > 0 && socketpair(AF_UNIX, SOCK_STREAM, 0, fds) == 0) {
    const pid_t parent = getpid();
    pid = fork();
    if (pid == 0) {
      close(fds[0]);
      relay_fd = fds[1];
      // The worker ends with its relay.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(1);
      int rank_size[2] = {0, 0};
      if (!relay_channel::ReadAll(relay_fd, rank_size, sizeof rank_size)) _exit(1);
      rank = rank_size[0];
      size = rank_size[1];
      if (rank != 0) saved_out = std::cout.rdbuf(&discard);
      return;
    }
    close(fds[1]);
    if (pid < 0) close(fds[0]);
  }
  // The run works on a thread of its own (util/DeepStack.h) and a rank's
  // heartbeat on another: several threads make calls.
  int provided = 0;
  if (MPI_Init_thread(argc, argv, MPI_THREAD_MULTIPLE, &provided) != MPI_SUCCESS) {
    // No MPI after all: this process runs alone, as without a launcher,
    // and its worker is not needed.
    if (pid > 0) {
      kill(pid, SIGKILL);
      while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
      close(fds[0]);
    }
    return;
  }
  started = true;
  threads_ok = provided >= MPI_THREAD_MULTIPLE;
  // A failed exchange is reported to the caller (a lost rank) rather than
  // ending the job.
  MPI_Comm_set_errhandler(MPI_COMM_WORLD, MPI_ERRORS_RETURN);
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  MPI_Comm_size(MPI_COMM_WORLD, &size);
  last_heard.assign(static_cast<size_t>(size), Clock::now());
  lost.assign(static_cast<size_t>(size), false);
  if (rank != 0) saved_out = std::cout.rdbuf(&discard);
  if (pid > 0) {
    const int rank_size[2] = {rank, size};
    relay_channel::WriteAll(fds[0], rank_size, sizeof rank_size);
    const int status = Relay(fds[0], pid);
    FinishSends();
    MPI_Finalize();
    std::exit(status);
  }
}

MpiScope::~MpiScope() {
  if (relay_fd >= 0) {
    std::cout << std::flush;
    if (saved_out != nullptr) std::cout.rdbuf(saved_out);
    close(relay_fd);
    relay_fd = -1;
    return;
  }
  if (!started) return;
  if (rank_gone) {
    // The run has written what it gathered and named what was lost; what
    // is left is to end the job, which a finalize with a lost rank may never
    // do. The abort ends every rank, and mpirun with this status.
    std::cout << std::flush;
    if (saved_out != nullptr) std::cout.rdbuf(saved_out);
    MPI_Abort(MPI_COMM_WORLD, 1);
  }
  FinishSends();
  std::cout << std::flush;
  if (saved_out != nullptr) std::cout.rdbuf(saved_out);
  MPI_Finalize();
}

unsigned int ShareSeed(unsigned int seed) {
  if (relay_fd >= 0) {
    // The relay takes part in the broadcast.
    const std::string mine(reinterpret_cast<const char*>(&seed), sizeof seed);
    if (!relay_channel::SendMessage(relay_fd, kSeedMessage, mine) ||
        !relay_channel::ReadAll(relay_fd, &seed, sizeof seed)) {
      _exit(1);
    }
    return seed;
  }
  if (size > 1) MPI_Bcast(&seed, 1, MPI_UNSIGNED, 0, MPI_COMM_WORLD);
  return seed;
}

void StartHeartbeat() {
  if (relay_fd >= 0 || rank == 0 || !threads_ok || heartbeat.joinable()) return;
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
  if (relay_fd >= 0) {
    if (!relay_channel::SendMessage(relay_fd, kOutcomeMessage, bytes)) _exit(1);
    return;
  }
  SendToRootNow(std::move(bytes));
}

namespace {

void SendToRootNow(std::string bytes) {
  if (bytes.size() > static_cast<size_t>(INT_MAX)) bytes.clear();
  pending_bytes.push_back(std::move(bytes));
  const std::string& kept = pending_bytes.back();
  MPI_Request request;
  if (MPI_Isend(kept.data(), static_cast<int>(kept.size()), MPI_BYTE, 0, kOutcomeTag,
                MPI_COMM_WORLD, &request) == MPI_SUCCESS) {
    pending.push_back(request);
  }
}

}  // namespace

void FinishSends() {
  // An order to a rank that was lost may never be taken: it is let go
  // rather than waited for.
  for (auto& [to, request] : pending_orders) {
    if (RankLost(to)) {
      MPI_Request_free(&request);
    } else {
      pending.push_back(request);
    }
  }
  pending_orders.clear();
  if (!pending.empty())
    MPI_Waitall(static_cast<int>(pending.size()), pending.data(), MPI_STATUSES_IGNORE);
  pending.clear();
  pending_bytes.clear();
  StopHeartbeat();
}

bool RankLost(int from) {
  return from <= 0 || from >= size || static_cast<size_t>(from) >= lost.size() ||
         lost[static_cast<size_t>(from)];
}

void DropRank(int from) {
  if (from > 0 && static_cast<size_t>(from) < lost.size()) lost[static_cast<size_t>(from)] = true;
  rank_gone = true;
}

void SendOrder(const std::string& bytes) {
  if (!started || rank != 0 || bytes.size() > static_cast<size_t>(INT_MAX)) return;
  for (int to = 1; to < size; ++to) {
    if (RankLost(to)) continue;
    pending_bytes.push_back(bytes);
    const std::string& kept = pending_bytes.back();
    MPI_Request request;
    if (MPI_Isend(kept.data(), static_cast<int>(kept.size()), MPI_BYTE, to, kOrderTag,
                  MPI_COMM_WORLD, &request) == MPI_SUCCESS) {
      pending_orders.emplace_back(to, request);
    }
  }
}

bool ReceiveOrder(std::string& bytes) {
  if (relay_fd >= 0) {
    char kind = 0;
    return relay_channel::SendMessage(relay_fd, kOrderMessage, std::string()) &&
           relay_channel::ReadMessage(relay_fd, kind, bytes, relay_channel::kMostMessageBytes) &&
           kind == kOrderMessage;
  }
  return started && rank != 0 && ReceiveOrderNow(bytes);
}

bool UnderMpi() { return started || relay_fd >= 0; }

bool ReceiveFrom(int from, std::string& bytes) {
  if (RankLost(from)) return false;
  if (!ReceiveFromNow(from, bytes)) {
    DropRank(from);
    return false;
  }
  return true;
}

namespace {

bool ReceiveFromNow(int from, std::string& bytes) {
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

}  // namespace

#else

MpiScope::MpiScope(int*, char***) {}
MpiScope::~MpiScope() = default;
unsigned int ShareSeed(unsigned int seed) { return seed; }
void StartHeartbeat() {}
void SendToRoot(std::string) {}
void FinishSends() {}
bool ReceiveFrom(int, std::string&) { return false; }
bool RankLost(int) { return true; }
void DropRank(int) {}
void SendOrder(const std::string&) {}
bool ReceiveOrder(std::string&) { return false; }
bool UnderMpi() { return false; }

#endif

int Rank() { return rank; }
int Size() { return size; }

}  // namespace parallel
