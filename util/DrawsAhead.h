#pragma once

#include <atomic>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

#include "util/AdditiveGenerator.h"
#include "util/SequenceWalk.h"

// Runs ahead of the thread that draws from an AdditiveGenerator (the
// taker), on a thread of its own (the maker): it keeps the starts of the
// coming blocks of outputs in a ring, and walks the random addition
// sequences in them, so that the taker can pass over a sequence it only has
// to consume (a ceiling pass the bound rules out) in one step.
//
// Why the draws stay the same: the maker's starts are those of the
// generator's own blocks (it takes the generator's 31 sums when Start
// attaches it and makes each block from the one before, as Refill does),
// and the taker makes each block it draws from from its start, by its place
// in the stream (block number since the seeding), exactly as its own Refill
// would have made it. Every output and pick the generator hands out is
// therefore the one it would hand out alone, and after Stop it continues
// alone from where it stands.
//
// Why a jump is the same as the walk: an addition sequence of n taxa that
// starts at output p ends after the first output at which every taxon has
// been picked once (SequenceWalk), a function of p, n and the stream alone.
// The maker walks a chain of such sequences, each starting where the one
// before ended, from a place the taker names, and publishes the places
// where they start and end (marks). The taker jumps only from a mark equal
// to its own place, for the taxon count of the chain, to the next mark of
// the same chain: exactly where walking the picks would have left it.
// Otherwise it walks the sequence itself (the maker may be behind; when the
// chain has passed its place without a mark there, it names its place as
// the start of a new chain).
//
// Only the taker calls Start, Stop, Jump and (through the generator's
// Refill) Take; it waits only for a block start the maker has yet to make,
// and wakes the maker first, so that neither can hang. The destructor
// stops.
class DrawsAhead {
 public:
  // Sequences of more taxa than this are always walked by the taker.
  static const int kMostWalked = 4096;

  explicit DrawsAhead(int slots = 4096, int marks = 8192);
  ~DrawsAhead();
  DrawsAhead(const DrawsAhead&) = delete;
  DrawsAhead& operator=(const DrawsAhead&) = delete;

  // Stops any earlier run, then runs ahead of g from its current block
  // until Stop. False (and g left alone) when no thread could be started.
  bool Start(AdditiveGenerator& g);
  // Ends the maker's thread and leaves the generator drawing alone, at the
  // place it stands (a jump not yet loaded is loaded first).
  void Stop();
  bool Running() const { return taker_ != nullptr; }

  // Makes the generator's next block, or the block of its pending jump,
  // from its start: waits for the maker when it is behind.
  void Take(AdditiveGenerator& g);
  // Moves g past the addition sequence of n taxa starting at its place when
  // the walk ahead knows where it ends; false (g unchanged) otherwise.
  bool Jump(AdditiveGenerator& g, int n);

  // Sequences passed over by jumps since Start (for tests and figures).
  unsigned long long Jumps() const { return jumps_; }

 private:
  struct Mark {
    unsigned long long place;  // an output number since the seeding
    unsigned int chain;
  };
  void Run();
  bool MakeStart();
  bool WalkSome();
  void TakeRequest();
  void Ask(unsigned long long place, int n);
  void WakeMaker();
  bool TakerWaits() const;
  // What the taker no longer needs: the blocks before ring index b, the
  // marks before t.
  void Released(long long b);
  void MarksTaken(unsigned long long t);
  bool RoomForStart();
  // The ring index of the block holding output place.
  long long BlockOf(unsigned long long place) const {
    return static_cast<long long>(place / AdditiveGenerator::kBlock) - first_block_;
  }

  // The members are grouped by the thread that writes them, each group on
  // cache lines of its own: a word one thread writes often and the other
  // reads (or writes beside) would move between the cores at every write.
  //
  // Ring index k holds the start of the generator's block number
  // first_block_ + k + 1.
  std::vector<BlockStart> ring_;
  std::vector<Mark> marks_;
  AdditiveGenerator* taker_ = nullptr;
  std::thread thread_;
  long long first_block_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_;
  // The chain the taker asked for last: its start and taxon count (under
  // mutex_; its number is asked_chain_).
  unsigned long long asked_place_ = 0;
  int asked_n_ = 0;

  // Written by the maker.
  alignas(64) std::atomic<long long> made_{0};
  std::atomic<unsigned long long> marks_made_{0};
  // The last chain the maker gave up (its start fell out of the ring).
  std::atomic<unsigned int> lost_chain_{0};

  // Set by the maker when it sleeps, cleared by whoever wakes it: the taker
  // does once it has released block wake_at_ or taken mark wake_marks_at_.
  alignas(64) std::atomic<bool> maker_waits_{false};
  std::atomic<long long> wake_at_{0};
  std::atomic<unsigned long long> wake_marks_at_{0};

  // Written by the taker.
  alignas(64) std::atomic<long long> released_{0};  // blocks below may be made over
  std::atomic<unsigned long long> marks_taken_{0};

  // Written seldom.
  alignas(64) std::atomic<unsigned int> asked_chain_{0};
  std::atomic<bool> stop_{false};
  // The ring index of the block start the taker waits for (-1: none).
  alignas(64) std::atomic<long long> taker_wants_{-1};

  // The maker's own: the start of the block after the last one in the
  // ring, the walk's generator (the block the walk stands in, with picks
  // for its count), a generator to make blocks with no walk in them.
  alignas(64) BlockStart front_;
  AdditiveGenerator walk_gen_;
  AdditiveGenerator spare_gen_;
  unsigned int walk_chain_ = 0;
  int walk_n_ = 0;
  bool walking_ = false;
  bool start_marked_ = false;
  // The ring index of the block walk_gen_ holds, kNoBlock for none (-1 is
  // the block the taker stood in at Start, before the ring).
  static constexpr long long kNoBlock = std::numeric_limits<long long>::min();
  long long walk_block_ = kNoBlock;
  unsigned long long walk_place_ = 0;  // the next output the walk takes
  SequenceWalk walk_;
  // What the maker last read of the taker's counts.
  long long seen_released_ = 0;
  unsigned long long seen_marks_taken_ = 0;

  // The taker's own.
  alignas(64) unsigned int taker_chain_ = 0;
  int taker_n_ = 0;
  // The taker's copies of its counts, and what it last read of the maker's
  // count of marks.
  unsigned long long taker_marks_taken_ = 0;
  long long taker_released_ = 0;
  unsigned long long seen_marks_made_ = 0;
  unsigned long long jumps_ = 0;
};
