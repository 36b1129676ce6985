#include "util/DrawsAhead.h"

#include <system_error>

DrawsAhead::DrawsAhead(int slots) : ring_(slots < 2 ? 2 : slots) {}

DrawsAhead::~DrawsAhead() { Stop(); }

bool DrawsAhead::Start(AdditiveGenerator& g) {
  Stop();
  if (g.ahead_ != nullptr) g.ahead_->Stop();
  maker_ = g;
  made_.store(0);
  taken_.store(0);
  pick_n_.store(g.pick_n_);
  stop_.store(false);
  maker_waits_.store(false);
  taker_waits_.store(false);
  try {
    thread_ = std::thread(&DrawsAhead::Make, this);
  } catch (const std::system_error&) {
    return false;
  }
  taker_ = &g;
  g.ahead_ = this;
  return true;
}

void DrawsAhead::Stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_.store(true);
  }
  wake_.notify_all();
  thread_.join();
  if (taker_ != nullptr) taker_->ahead_ = nullptr;
  taker_ = nullptr;
}

void DrawsAhead::Make() {
  const unsigned long long slots = ring_.size();
  for (;;) {
    const unsigned long long m = made_.load();
    if (m - taken_.load() >= slots) {
      // Full: sleep until three quarters of the ring are free again (or
      // Stop), so that the two threads seldom have to wake each other.
      std::unique_lock<std::mutex> lock(mutex_);
      maker_waits_.store(true);
      wake_.wait(lock, [&] { return stop_.load() || m - taken_.load() <= slots / 4; });
      maker_waits_.store(false);
    }
    if (stop_.load()) return;
    maker_.MakeBlock(ring_[m % slots], pick_n_.load());
    made_.store(m + 1);
    if (taker_waits_.load()) {
      std::lock_guard<std::mutex> lock(mutex_);
      wake_.notify_all();
    }
  }
}

void DrawsAhead::Take(AdditiveGenerator& g) {
  const unsigned long long slots = ring_.size();
  const unsigned long long t = taken_.load();
  if (g.pick_n_ != pick_n_.load()) pick_n_.store(g.pick_n_);
  if (made_.load() == t) {
    // A short spin first: the maker is usually about to finish the block.
    for (int k = 0; k < 2000 && made_.load() == t; ++k) std::this_thread::yield();
    if (made_.load() == t) {
      std::unique_lock<std::mutex> lock(mutex_);
      taker_waits_.store(true);
      wake_.wait(lock, [&] { return made_.load() > t; });
      taker_waits_.store(false);
    }
  }
  g.LoadBlock(ring_[t % slots]);
  taken_.store(t + 1);
  if (maker_waits_.load() && made_.load() - (t + 1) <= slots / 4) {
    std::lock_guard<std::mutex> lock(mutex_);
    wake_.notify_all();
  }
}
