#include "parallel/WorkerPool.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <thread>
#include <utility>

#include "parallel/RelayChannel.h"
#include "util/StopRequest.h"

namespace {

const char kTaskMessage = 'T';
const char kBytesMessage = 'B';
const int kWindowPerWorker = 4;
// How often the maker looks at its stop request while it waits.
const int kPollMilliseconds = 100;

// A worker's handler: the request alone (the first one wins), never an
// end of the process and never a line of its own.
extern "C" void OnWorkerStopSignal(int sig) { RequestStop(StopReasonOfSignal(sig)); }

void TakeStopSignals() {
  struct sigaction act {};
  act.sa_handler = OnWorkerStopSignal;
  sigemptyset(&act.sa_mask);
  act.sa_flags = SA_RESTART;
  for (int sig : {SIGINT, SIGTERM, SIGALRM}) sigaction(sig, &act, nullptr);
}

// The life of a worker: a task number in, the task's bytes out, until the
// maker closes the channel. It ends with _exit: what the process copied
// from its maker (open files, buffers, the run's owners) is the maker's to
// finish, and no exception may unwind into the maker's frames.
[[noreturn]] void WorkerMain(int fd, pid_t maker, const WorkerPool::Task& task) {
  // The worker ends with its maker, also when the maker is killed.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != maker) _exit(1);
  TakeStopSignals();
  const int null = open("/dev/null", O_RDWR);
  if (null >= 0) {
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    if (null > STDERR_FILENO) close(null);
  }
  try {
    for (;;) {
      char kind = 0;
      std::string payload;
      if (!relay_channel::ReadMessage(fd, kind, payload, sizeof(int32_t))) _exit(0);
      int32_t number = 0;
      if (kind != kTaskMessage || payload.size() != sizeof number) _exit(1);
      std::memcpy(&number, payload.data(), sizeof number);
      if (!relay_channel::SendMessage(fd, kBytesMessage, task(number))) _exit(1);
    }
  } catch (...) {
    _exit(1);
  }
}

void Reap(pid_t pid) {
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

int LocalCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  const unsigned int cores = std::thread::hardware_concurrency();
  return cores < 1 ? 1 : static_cast<int>(cores);
}

WorkerPool::WorkerPool(int workers, int tasks, Task task)
    : task_(std::move(task)),
      tasks_(tasks < 0 ? 0 : tasks),
      state_(static_cast<size_t>(tasks_) + 1, State::kWaiting),
      window_(kWindowPerWorker * (workers < 1 ? 1 : workers)) {
  std::cout << std::flush;
  std::fflush(nullptr);
  const pid_t maker = getpid();
  for (int k = 0; k < workers && k < tasks_; ++k) {
    int fds[2] = {-1, -1};
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) break;
    const pid_t pid = fork();
    if (pid < 0) {
      close(fds[0]);
      close(fds[1]);
      break;
    }
    if (pid == 0) {
      close(fds[0]);
      // The channels of the workers started before: a worker that held
      // one open would keep that worker from seeing its channel close.
      for (const Worker& w : workers_) close(w.fd);
      WorkerMain(fds[1], maker, task_);
    }
    close(fds[1]);
    Worker w;
    w.pid = pid;
    w.fd = fds[0];
    workers_.push_back(w);
  }
  HandOut();
}

WorkerPool::~WorkerPool() {
  for (Worker& w : workers_) {
    if (w.fd < 0) continue;
    // A free worker ends when its channel closes; a busy one would first
    // finish a task nobody takes.
    if (w.task > 0) kill(w.pid, SIGKILL);
    close(w.fd);
    w.fd = -1;
    Reap(w.pid);
  }
}

int WorkerPool::LiveWorkers() const {
  int live = 0;
  for (const Worker& w : workers_) live += w.fd >= 0 ? 1 : 0;
  return live;
}

void WorkerPool::HandOut() {
  for (Worker& w : workers_) {
    if (w.fd < 0 || w.task != 0) continue;
    if (next_ > tasks_ || next_ > taken_ + window_ || (next_ > 1 && StopRequested())) return;
    const int32_t number = next_;
    if (!relay_channel::SendMessage(
            w.fd, kTaskMessage,
            std::string(reinterpret_cast<const char*>(&number), sizeof number))) {
      Drop(w);
      continue;
    }
    w.task = next_;
    state_[static_cast<size_t>(next_)] = State::kRunning;
    ++next_;
  }
}

void WorkerPool::PassOnStop() {
  if (stop_passed_on_ || !StopRequested()) return;
  stop_passed_on_ = true;
  const int sig = SignalOfStopReason(static_cast<StopReason>(g_stop_request.load()));
  if (sig == 0) return;
  for (const Worker& w : workers_)
    if (w.fd >= 0) kill(w.pid, sig);
}

void WorkerPool::Drop(Worker& w) {
  if (w.task > 0) state_[static_cast<size_t>(w.task)] = State::kLost;
  w.task = 0;
  close(w.fd);
  w.fd = -1;
  kill(w.pid, SIGKILL);
  Reap(w.pid);
  ++lost_workers_;
}

void WorkerPool::Receive(Worker& w) {
  char kind = 0;
  std::string payload;
  if (w.task <= 0 ||
      !relay_channel::ReadMessage(w.fd, kind, payload, relay_channel::kMostMessageBytes) ||
      kind != kBytesMessage) {
    // A free worker has nothing to say: what it sent, or the end of its
    // channel, means it is broken.
    Drop(w);
    return;
  }
  state_[static_cast<size_t>(w.task)] = State::kDone;
  bytes_[w.task] = std::move(payload);
  w.task = 0;
}

void WorkerPool::WaitForWorkers() {
  PassOnStop();
  std::vector<pollfd> fds;
  std::vector<size_t> which;
  for (size_t i = 0; i < workers_.size(); ++i) {
    if (workers_[i].fd < 0) continue;
    pollfd p{};
    p.fd = workers_[i].fd;
    p.events = POLLIN;
    fds.push_back(p);
    which.push_back(i);
  }
  if (fds.empty()) return;
  // A signal ends the wait early (poll is never restarted); the stop it
  // requested is passed on at the next wait.
  if (poll(fds.data(), fds.size(), kPollMilliseconds) <= 0) return;
  for (size_t k = 0; k < fds.size(); ++k)
    if (fds[k].revents != 0) Receive(workers_[which[k]]);
  PassOnStop();
}

WorkerPool::Result WorkerPool::Take(int task, std::string& bytes) {
  if (task < 1 || task > tasks_) return Result::kLost;
  const size_t at = static_cast<size_t>(task);
  for (;;) {
    HandOut();
    if (state_[at] == State::kDone) {
      bytes = std::move(bytes_[task]);
      bytes_.erase(task);
      taken_ = task;
      return Result::kDone;
    }
    if (state_[at] == State::kLost) {
      taken_ = task;
      return Result::kLost;
    }
    if (state_[at] == State::kWaiting) {
      // Not handed out: it never will be once every worker is gone or a
      // stop was requested (task 1 is handed out at the start).
      if (LiveWorkers() == 0) {
        taken_ = task;
        return Result::kLost;
      }
      if (task > 1 && StopRequested()) {
        taken_ = task;
        return Result::kNotBegun;
      }
    }
    WaitForWorkers();
  }
}
