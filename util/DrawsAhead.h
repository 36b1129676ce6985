#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "util/AdditiveGenerator.h"

// Makes the blocks of an AdditiveGenerator (its outputs and their picks) on
// a thread of its own, ahead of the thread that draws from it, through a
// ring of finished blocks.
//
// Why the draws stay the same: the maker is a copy of the generator taken
// when Start attaches it, so its k-th block is the block the generator
// itself would have made k-th; the drawing thread takes the blocks strictly
// in the order made (one maker, one taker, counters of blocks made and
// taken), copies each into the generator as its own Refill would have left
// it (the 31 sums before the block included) and makes the picks itself
// when the maker made them for another taxon count. Every output and pick
// the generator hands out is therefore the one it would hand out alone, and
// after Stop it continues alone from where it stands.
//
// Only the drawing thread calls Start, Stop and (through the generator's
// Refill) Take; the maker never waits for it except for a free slot, so Stop
// cannot hang. The destructor stops.
class DrawsAhead {
 public:
  explicit DrawsAhead(int slots = 128);
  ~DrawsAhead();
  DrawsAhead(const DrawsAhead&) = delete;
  DrawsAhead& operator=(const DrawsAhead&) = delete;

  // Stops any earlier run, then makes the blocks after g's current one
  // until Stop. False (and g left alone) when no thread could be started.
  bool Start(AdditiveGenerator& g);
  // Ends the maker's thread and leaves the generator drawing alone.
  void Stop();
  bool Running() const { return taker_ != nullptr; }

  // The generator's next block: waits for the maker when it is behind.
  void Take(AdditiveGenerator& g);

 private:
  void Make();
  std::vector<GeneratorBlock> ring_;
  AdditiveGenerator maker_;
  AdditiveGenerator* taker_ = nullptr;
  std::thread thread_;
  std::atomic<unsigned long long> made_{0};
  std::atomic<unsigned long long> taken_{0};
  // The taxon count of the taker's last picks: the maker's next blocks get
  // picks for it.
  std::atomic<int> pick_n_{0};
  std::atomic<bool> stop_{false};
  std::atomic<bool> maker_waits_{false};
  std::atomic<bool> taker_waits_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
};
