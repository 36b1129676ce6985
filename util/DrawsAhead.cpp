#include "util/DrawsAhead.h"

#include <chrono>
#include <limits>
#include <system_error>

namespace {

const int kBlock = AdditiveGenerator::kBlock;
// Block starts the maker keeps made ahead of the taker's block before it
// walks, so that the taker seldom waits for one.
const long long kAheadOfTaker = 16;
// Room for the mark of a sequence's start and of its end.
const unsigned long long kMarksPerSequence = 2;

}  // namespace

DrawsAhead::DrawsAhead(int slots, int marks)
    : ring_(slots < kAheadOfTaker * 2 ? kAheadOfTaker * 2 : slots), marks_(marks < 2 ? 2 : marks) {}

DrawsAhead::~DrawsAhead() { Stop(); }

bool DrawsAhead::Start(AdditiveGenerator& g) {
  Stop();
  if (g.ahead_ != nullptr) g.ahead_->Stop();
  // A jump the generator has not loaded yet is made alone first: the ring
  // starts after the block it stands in.
  if (g.jump_pending_) g.Refill();
  first_block_ = static_cast<long long>(g.blocks_);
  g.SaveStart(front_);
  made_.store(0);
  released_.store(0);
  stop_.store(false);
  maker_waits_.store(false);
  taker_wants_.store(-1);
  marks_made_.store(0);
  marks_taken_.store(0);
  asked_chain_.store(0);
  lost_chain_.store(0);
  walk_chain_ = 0;
  walking_ = false;
  walk_block_ = kNoBlock;
  seen_released_ = 0;
  seen_marks_taken_ = 0;
  taker_chain_ = 0;
  taker_n_ = 0;
  taker_marks_taken_ = 0;
  taker_released_ = 0;
  seen_marks_made_ = 0;
  jumps_ = 0;
  try {
    thread_ = std::thread(&DrawsAhead::Run, this);
  } catch (const std::system_error&) {
    return false;
  }
  taker_ = &g;
  g.ahead_ = this;
  return true;
}

void DrawsAhead::Stop() {
  if (!thread_.joinable()) return;
  // Load a pending jump while the maker still runs: its block's start may
  // be the next one to make.
  if (taker_ != nullptr && taker_->jump_pending_) Take(*taker_);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_.store(true);
  }
  wake_.notify_all();
  thread_.join();
  if (taker_ != nullptr) taker_->ahead_ = nullptr;
  taker_ = nullptr;
}

bool DrawsAhead::TakerWaits() const {
  // The taker waits for a block start not made yet (a taker that has not
  // yet seen its block made asks for nothing more).
  return taker_wants_.load() >= made_.load(std::memory_order_relaxed);
}

void DrawsAhead::WakeMaker() {
  std::lock_guard<std::mutex> lock(mutex_);
  wake_.notify_all();
}

void DrawsAhead::Run() {
  unsigned int rounds = 0;
  for (;;) {
    if (stop_.load(std::memory_order_relaxed)) return;
    if (asked_chain_.load(std::memory_order_relaxed) != walk_chain_) TakeRequest();
    // The taker's count is read every few rounds only: every read of a
    // word the other thread keeps writing costs a transfer between the
    // cores' caches.
    if ((++rounds & 3) == 0) seen_released_ = released_.load(std::memory_order_acquire);
    if ((TakerWaits() || made_.load(std::memory_order_relaxed) - seen_released_ < kAheadOfTaker) &&
        MakeStart())
      continue;
    if (WalkSome()) continue;
    // Nothing to do until the taker moves on: sleep until it has freed
    // some of the ring or of the marks (it wakes the maker then), or a
    // short while at most.
    std::unique_lock<std::mutex> lock(mutex_);
    wake_at_.store(made_.load(std::memory_order_relaxed) - kAheadOfTaker / 2);
    const unsigned long long marks_made = marks_made_.load(std::memory_order_relaxed);
    wake_marks_at_.store(marks_made - marks_.size() / 2);
    maker_waits_.store(true);
    wake_.wait_for(lock, std::chrono::microseconds(200), [&] {
      return !maker_waits_.load() || stop_.load() || TakerWaits() ||
             asked_chain_.load() != walk_chain_;
    });
    maker_waits_.store(false);
  }
}

bool DrawsAhead::RoomForStart() {
  const long long slots = static_cast<long long>(ring_.size());
  const long long m = made_.load(std::memory_order_relaxed);
  if (m - seen_released_ < slots) return true;
  seen_released_ = released_.load(std::memory_order_acquire);
  return m - seen_released_ < slots;
}

bool DrawsAhead::MakeStart() {
  if (!RoomForStart()) return false;
  const long long m = made_.load(std::memory_order_relaxed);
  ring_[m % static_cast<long long>(ring_.size())] = front_;
  // The start after it: the sums of the block made from it (no picks).
  spare_gen_.MakeBlockAt(front_, static_cast<unsigned long long>(first_block_ + m + 1), 0);
  spare_gen_.SaveStart(front_);
  made_.store(m + 1);
  if (taker_wants_.load() >= 0) WakeMaker();
  return true;
}

void DrawsAhead::TakeRequest() {
  std::lock_guard<std::mutex> lock(mutex_);
  walk_chain_ = asked_chain_.load();
  walk_n_ = asked_n_;
  walk_place_ = asked_place_;
  walking_ = true;
  start_marked_ = false;
  walk_block_ = kNoBlock;
  walk_.Start(walk_n_);
}

bool DrawsAhead::WalkSome() {
  if (!walking_) return false;
  const unsigned long long nmarks = marks_.size();
  unsigned long long m = marks_made_.load(std::memory_order_relaxed);
  // Room for the marks of one more sequence (the taker's count read again
  // only when the last one read leaves none).
  if (m - seen_marks_taken_ + kMarksPerSequence > nmarks) {
    seen_marks_taken_ = marks_taken_.load(std::memory_order_acquire);
    if (m - seen_marks_taken_ + kMarksPerSequence > nmarks) return false;
  }
  const long long slots = static_cast<long long>(ring_.size());
  const long long b = BlockOf(walk_place_);
  const unsigned long long block_start = static_cast<unsigned long long>(first_block_ + b) * kBlock;
  const int from = static_cast<int>(walk_place_ - block_start);
  if (walk_block_ != b) {
    const long long made = made_.load(std::memory_order_relaxed);
    if (b < 0 || b < made - slots) {
      // The chain's place is no longer (or never was) in the ring.
      walking_ = false;
      lost_chain_.store(walk_chain_);
      return false;
    }
    const unsigned long long number = static_cast<unsigned long long>(first_block_ + b + 1);
    walk_gen_.pick_n_ = walk_n_;
    if (b < made) {
      walk_gen_.MakeBlockAt(ring_[b % slots], number, from);
    } else if (b == made) {
      // The walk is at the front: the block it makes gives the next start.
      if (!RoomForStart()) return false;
      ring_[b % slots] = front_;
      walk_gen_.MakeBlockAt(front_, number, from);
      walk_gen_.SaveStart(front_);
      made_.store(b + 1);
      if (taker_wants_.load() >= 0) WakeMaker();
    } else {
      return MakeStart();
    }
    walk_block_ = b;
  }
  if (!start_marked_) {
    marks_[m % nmarks] = Mark{walk_place_, walk_chain_};
    marks_made_.store(++m, std::memory_order_release);
    start_marked_ = true;
  }
  const int to = walk_.TakeAll(walk_gen_.picks_, from, kBlock);
  walk_place_ += static_cast<unsigned long long>(to - from);
  if (walk_.Done()) {
    marks_[m % nmarks] = Mark{walk_place_, walk_chain_};
    marks_made_.store(m + 1, std::memory_order_release);
    walk_.Start(walk_n_);
  }
  return true;
}

void DrawsAhead::Ask(unsigned long long place, int n) {
  unsigned int chain;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    asked_place_ = place;
    asked_n_ = n;
    chain = asked_chain_.load() + 1;
    if (chain == 0) chain = 1;
    asked_chain_.store(chain);
  }
  taker_chain_ = chain;
  taker_n_ = n;
  if (maker_waits_.exchange(false)) wake_.notify_all();
}

void DrawsAhead::Released(long long b) {
  taker_released_ = b;
  released_.store(b, std::memory_order_release);
  if (maker_waits_.load(std::memory_order_relaxed) &&
      b >= wake_at_.load(std::memory_order_relaxed) && maker_waits_.exchange(false))
    WakeMaker();
}

void DrawsAhead::MarksTaken(unsigned long long t) {
  taker_marks_taken_ = t;
  marks_taken_.store(t, std::memory_order_release);
  if (maker_waits_.load(std::memory_order_relaxed) &&
      t >= wake_marks_at_.load(std::memory_order_relaxed) && maker_waits_.exchange(false))
    WakeMaker();
}

bool DrawsAhead::Jump(AdditiveGenerator& g, int n) {
  if (n < 1 || n > kMostWalked) return false;
  const unsigned long long place = g.Taken();
  if (n != taker_n_ || taker_chain_ == 0) {
    Ask(place, n);
    return false;
  }
  const unsigned long long nmarks = marks_.size();
  unsigned long long t = taker_marks_taken_;
  // The maker's count is read again only when the marks known are used up.
  if (t + kMarksPerSequence > seen_marks_made_)
    seen_marks_made_ = marks_made_.load(std::memory_order_acquire);
  const unsigned long long made = seen_marks_made_;
  // Marks of earlier chains and places already passed are of no use.
  while (t < made && (marks_[t % nmarks].chain != taker_chain_ || marks_[t % nmarks].place < place))
    ++t;
  bool jumped = false;
  if (t == made) {
    // The walk is behind (or lost its chain: then start one here).
    if (lost_chain_.load(std::memory_order_relaxed) == taker_chain_) Ask(place, n);
  } else if (marks_[t % nmarks].place != place) {
    // The chain went past this place: no sequence of it starts here.
    Ask(place, n);
  } else if (t + 1 < made && marks_[(t + 1) % nmarks].chain == taker_chain_) {
    // The next sequence starts at the end mark: it stays for the next jump.
    ++t;
    const unsigned long long to = marks_[t % nmarks].place;
    g.JumpTo(to);
    // Blocks before the one the jump lands in are not needed again.
    const long long b = BlockOf(to);
    if (b > taker_released_) Released(b);
    ++jumps_;
    jumped = true;
  }
  // (Otherwise the walk has not found this sequence's end yet.)
  if (t != taker_marks_taken_) MarksTaken(t);
  return jumped;
}

void DrawsAhead::Take(AdditiveGenerator& g) {
  const long long slots = static_cast<long long>(ring_.size());
  long long m;
  int offset = 0;
  if (g.jump_pending_) {
    m = BlockOf(g.jump_to_);
    offset = static_cast<int>(g.jump_to_ % kBlock);
  } else {
    m = static_cast<long long>(g.blocks_) - first_block_;
  }
  // The blocks before this one are not needed again.
  if (m > taker_released_) Released(m);
  if (made_.load() <= m) {
    taker_wants_.store(m);
    WakeMaker();
    // A short spin first: the maker is usually about to make the start
    // (no yields: on a busy machine each could give the core away for a
    // whole time slice).
    for (int k = 0; k < 4000 && made_.load() <= m; ++k) {
    }
    if (made_.load() <= m) {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return made_.load() > m; });
    }
    taker_wants_.store(-1);
  }
  g.MakeBlockAt(ring_[m % slots], static_cast<unsigned long long>(first_block_ + m + 1), offset);
}
