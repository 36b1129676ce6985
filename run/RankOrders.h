#pragma once

#include <string>
#include <vector>

struct RunRecord;

// After the search of an MPI job on several ranks, rank 0 alone knows what
// comes next (whether the search ended in time, whether its tree file was
// written, the clades of its consensus): it orders the other ranks to do
// their share of the pseudo-replicates (SupportRun) and of the decay
// searches (DecaySupport), and at its end tells them that nothing more
// comes. The orders go out in the order rank 0 runs these steps. In a run
// on one rank (or without MPI) none is sent.
namespace rank_orders {

// Rank 0.
void OrderPseudoReplicates(unsigned int seed);
void OrderDecaySearches(const std::vector<std::vector<int>>& clades);

// Rank 0: sends the end order when it goes, on every way out of the run's
// steps after the search.
class EndOfOrders {
 public:
  EndOfOrders() = default;
  ~EndOfOrders();
  EndOfOrders(const EndOfOrders&) = delete;
  EndOfOrders& operator=(const EndOfOrders&) = delete;
};

// A rank other than 0, once its share of the search is sent: does rank 0's
// orders until the end order (or until rank 0 cannot be heard). Returns
// status, the rank's exit status.
int ServeOrders(RunRecord& run, int status);

// The clades as bytes, and back: false on bytes that are not clades of
// taxa 1..ntaxa.
std::string EncodeClades(const std::vector<std::vector<int>>& clades);
bool DecodeClades(const std::string& bytes, int ntaxa, std::vector<std::vector<int>>& clades);

}  // namespace rank_orders
