#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "parallel/WorkerPool.h"
#include "util/StopRequest.h"

namespace {

using Result = WorkerPool::Result;

// Later tasks finish first: the bytes still come back in task order, and
// more than one process made them.
TEST(WorkerPool, TakesTasksInOrderWhateverOrderTheyFinish) {
  const int tasks = 12;
  WorkerPool pool(3, tasks, [](int t) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5 * (tasks - t)));
    return std::to_string(t) + " " + std::to_string(getpid());
  });
  ASSERT_EQ(pool.Workers(), 3);
  std::set<std::string> makers;
  for (int t = 1; t <= tasks; ++t) {
    std::string bytes;
    ASSERT_EQ(pool.Take(t, bytes), Result::kDone) << t;
    const size_t space = bytes.find(' ');
    ASSERT_NE(space, std::string::npos);
    EXPECT_EQ(bytes.substr(0, space), std::to_string(t));
    makers.insert(bytes.substr(space + 1));
  }
  EXPECT_GT(makers.size(), 1u);
  EXPECT_EQ(makers.count(std::to_string(getpid())), 0u);
  EXPECT_EQ(pool.LostWorkers(), 0);
}

// A worker that dies loses the task it was doing; the others do the rest,
// and once no worker is left the tasks not begun are lost too.
TEST(WorkerPool, ADeadWorkerLosesItsTaskAlone) {
  struct Case {
    int workers;
    int dies_at;
    std::set<int> lost;
  };
  for (const Case& c : {Case{2, 3, {3}}, Case{1, 2, {2, 3, 4, 5}}}) {
    const int dies_at = c.dies_at;
    WorkerPool pool(c.workers, 5, [dies_at](int t) {
      if (t == dies_at) raise(SIGKILL);
      return std::string(static_cast<size_t>(t), 'x');
    });
    for (int t = 1; t <= 5; ++t) {
      std::string bytes;
      const Result got = pool.Take(t, bytes);
      if (c.lost.count(t) > 0) {
        EXPECT_EQ(got, Result::kLost) << c.workers << " workers, task " << t;
      } else {
        EXPECT_EQ(got, Result::kDone) << c.workers << " workers, task " << t;
        EXPECT_EQ(bytes, std::string(static_cast<size_t>(t), 'x'));
      }
    }
    EXPECT_EQ(pool.LostWorkers(), 1);
  }
}

// A stop request of the pool's maker reaches the workers as the same
// request (here the time limit, which the workers cannot see otherwise);
// the tasks under way finish, no further task begins.
TEST(WorkerPool, AStopReachesTheWorkersAndNoFurtherTaskBegins) {
  ClearStopRequest();
  WorkerPool pool(2, 10, [](int t) {
    for (int i = 0; i < 2000 && !StopRequested(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return std::to_string(t) + ":" + std::to_string(static_cast<int>(g_stop_request));
  });
  std::thread stopper([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    RequestStop(StopReason::kTimeLimit);
  });
  const std::string limit = std::to_string(static_cast<int>(StopReason::kTimeLimit));
  for (int t = 1; t <= 10; ++t) {
    std::string bytes;
    const Result got = pool.Take(t, bytes);
    if (t <= 2) {
      EXPECT_EQ(got, Result::kDone) << t;
      EXPECT_EQ(bytes, std::to_string(t) + ":" + limit);
    } else {
      EXPECT_EQ(got, Result::kNotBegun) << t;
    }
  }
  stopper.join();
  ClearStopRequest();
}

}  // namespace
