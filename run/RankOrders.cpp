/*
 * Passes the steps that follow the search from rank 0 to the other ranks as byte strings. An order
 * is one letter, then its payload: a seed, a list of clades, or nothing for the end. ServeOrders
 * takes the orders one at a time and does the work they name. Numbers travel as raw 32-bit
 * integers, so the ranks must share one byte order.
 */
#include "run/RankOrders.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "parallel/ParallelRanks.h"
#include "run/DecaySupport.h"
#include "run/RunRecord.h"
#include "run/SupportRun.h"

namespace rank_orders {

namespace {

const char kPseudoReplicates = 'P';
const char kDecaySearches = 'D';
const char kEnd = 'E';

void PutInt(std::string& out, int32_t v) {
  char b[sizeof v];
  std::memcpy(b, &v, sizeof v);
  out.append(b, sizeof v);
}

bool GetInt(const std::string& in, size_t& at, int32_t& v) {
  if (in.size() - at < sizeof v) return false;
  std::memcpy(&v, in.data() + at, sizeof v);
  at += sizeof v;
  return true;
}

}  // namespace

void OrderPseudoReplicates(unsigned int seed) {
  std::string order(1, kPseudoReplicates);
  PutInt(order, static_cast<int32_t>(seed));
  parallel::SendOrder(order);
}

void OrderDecaySearches(const std::vector<std::vector<int>>& clades) {
  parallel::SendOrder(kDecaySearches + EncodeClades(clades));
}

EndOfOrders::~EndOfOrders() { parallel::SendOrder(std::string(1, kEnd)); }

int ServeOrders(RunRecord& run, int status) {
  std::string order;
  // An unknown letter or a payload that does not decode ends the loop just as the end order does.
  while (parallel::ReceiveOrder(order) && !order.empty() && order[0] != kEnd) {
    const std::string payload = order.substr(1);
    if (order[0] == kPseudoReplicates) {
      size_t at = 0;
      int32_t seed = 0;
      if (!GetInt(payload, at, seed)) break;
      ServeCladeSupport(run, static_cast<unsigned int>(seed));
    } else if (order[0] == kDecaySearches) {
      std::vector<std::vector<int>> clades;
      if (!DecodeClades(payload, *run.data->GetNTaxa(), clades)) break;
      ServeDecaySupport(run, clades);
    } else {
      break;
    }
  }
  return status;
}

// {{1,2},{3,4,5}} becomes the integers 2, 2, 1, 2, 3, 3, 4, 5: the number of clades, then each
// clade's size and taxa.
std::string EncodeClades(const std::vector<std::vector<int>>& clades) {
  std::string out;
  PutInt(out, static_cast<int32_t>(clades.size()));
  for (const std::vector<int>& clade : clades) {
    PutInt(out, static_cast<int32_t>(clade.size()));
    for (int t : clade) PutInt(out, t);
  }
  return out;
}

// Each count is checked before it sizes a vector, and clades is changed only when all the bytes
// decode.
bool DecodeClades(const std::string& bytes, int ntaxa, std::vector<std::vector<int>>& clades) {
  size_t at = 0;
  int32_t n = 0;
  // A consensus of ntaxa taxa has fewer than ntaxa clades.
  if (!GetInt(bytes, at, n) || n < 0 || n > ntaxa) return false;
  std::vector<std::vector<int>> got(static_cast<size_t>(n));
  for (std::vector<int>& clade : got) {
    int32_t size = 0;
    if (!GetInt(bytes, at, size) || size < 0 || size > ntaxa) return false;
    clade.resize(static_cast<size_t>(size));
    for (int& t : clade) {
      int32_t v = 0;
      if (!GetInt(bytes, at, v) || v < 1 || v > ntaxa) return false;
      t = v;
    }
  }
  // Bytes left over mean that the payload is not such a list.
  if (at != bytes.size()) return false;
  clades = std::move(got);
  return true;
}

}  // namespace rank_orders
