/*
 * Runs a function on a pthread with a stack of chosen size and hands its result or exception back
 * through a Work record on the caller's stack. That record stays valid because the caller joins
 * the thread before leaving.
 */
#include "util/DeepStack.h"

#include <pthread.h>

#include <exception>

namespace {

// The program's ordinary calls (block readers, the search's own frames)
// besides the tree walks.
const std::size_t kStackBase = 8u * 1024 * 1024;

struct Work {
  const std::function<int()>* work = nullptr;
  int result = 0;
  std::exception_ptr error;
};

void* RunWork(void* arg) {
  Work* w = static_cast<Work*>(arg);
  try {
    w->result = (*w->work)();
  } catch (...) {
    // An exception leaving the thread's start function would end the process, so it is kept for
    // the caller.
    w->error = std::current_exception();
  }
  return nullptr;
}

}  // namespace

std::size_t StackForTreeLevels(long levels) {
  return kStackBase + static_cast<std::size_t>(levels > 0 ? levels : 0) * kStackPerTreeLevel;
}

int RunOnStack(std::size_t stack_bytes, const std::function<int()>& work) {
  Work w;
  w.work = &work;
  pthread_attr_t attr;
  pthread_t thread;
  bool started = false;
  if (pthread_attr_init(&attr) == 0) {
    started = pthread_attr_setstacksize(&attr, stack_bytes) == 0 &&
              pthread_create(&thread, &attr, RunWork, &w) == 0;
    pthread_attr_destroy(&attr);
  }
  // Here work has not run yet, so it cannot run twice.
  if (!started) return work();
  pthread_join(thread, nullptr);
  if (w.error) std::rethrow_exception(w.error);
  return w.result;
}
