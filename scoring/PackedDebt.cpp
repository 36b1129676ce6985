#include "scoring/PackedDebt.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "data/CharacterClasses.h"
#include "data/DATA.h"
#include "data/StateSet.h"
#include "scoring/PackedJoin.h"
#include "tree/NODE.h"

namespace {

const int kUnitsPerBlock = 64;

// Weights the blocks can carry as whole numbers (the same limit the exact
// sums of PlannedScoring use).
bool WholeWeight(float w) { return std::fabs(w) <= 1048576.0f && w == std::trunc(w); }

// Whether every taxon of ordered character c holds a range inside mask or
// nothing.
bool TaxaHoldRanges(unsigned long long** rows, int ntaxa, int c, unsigned long long mask) {
  for (int t = 1; t <= ntaxa; ++t) {
    const unsigned long long set = rows[t][c];
    if (set == 0ULL) continue;
    if ((set & ~mask) != 0ULL || !state_set::IsRange(set)) return false;
  }
  return true;
}

// Planes an unordered character needs: one per state up to the highest any
// taxon holds (at least one).
int StatesHeld(unsigned long long** rows, int ntaxa, int c) {
  unsigned long long seen = 0ULL;
  for (int t = 1; t <= ntaxa; ++t) seen |= rows[t][c];
  return seen ? state_set::HighState(seen) + 1 : 1;
}

}  // namespace

bool PackedDebt::Prepare(const DATA* data) {
  const int ntaxa = *data->GetNTaxa();
  const int nchrs = *data->GetNChrs();
  if (ntaxa < 1 || nchrs < 1 || data->PassMatrix() == nullptr) return false;
  const float* w = data->GetChrWeight(0);
  const bool same = data == data_ && ntaxa == ntaxa_ && nchrs == nchrs_ &&
                    revision_ == data->TaxaRevision() &&
                    weights_.size() == static_cast<size_t>(nchrs) + 1 &&
                    std::memcmp(weights_.data(), w, weights_.size() * sizeof(float)) == 0;
  if (!same) {
    data_ = data;
    ntaxa_ = ntaxa;
    nchrs_ = nchrs;
    weights_.assign(w, w + nchrs + 1);
    Layout(data);
    FillTaxa(data);
    revision_ = data->TaxaRevision();
  }
  return !units_.empty();
}

void PackedDebt::Layout(const DATA* data) {
  unsigned long long** rows = data->PassMatrix();
  units_.clear();
  taken_.assign(static_cast<size_t>(nchrs_) + 1, 0);
  first_unit_.assign(static_cast<size_t>(nchrs_) + 1, 0);
  unit_count_.assign(static_cast<size_t>(nchrs_) + 1, 0);
  rest_.clear();
  for (const ClassedChr& e : data->Classes().Chosen(ChrChoice::kScored)) {
    const int c = e.chr;
    const float w = weights_[c];
    rest_.push_back(e);
    if (!WholeWeight(w)) continue;
    const int64_t weight = static_cast<int64_t>(w);
    if (e.cls == ChrClass::kPlainUnordered) {
      units_.push_back(Unit{c, 0, StatesHeld(rows, ntaxa_, c), weight, 0, 0});
      taken_[c] = 1;
      rest_.pop_back();
    } else if (e.cls == ChrClass::kPlainOrdered) {
      const int k = std::min(std::max(e.nstates, 1), 64);
      if (k < 2 || !TaxaHoldRanges(rows, ntaxa_, c, state_set::StatesBelow(k))) continue;
      for (int j = 1; j < k; ++j) units_.push_back(Unit{c, j, 2, weight, 0, 0});
      taken_[c] = 1;
      rest_.pop_back();
    }
  }
  // Units of one weight and like sizes side by side; the units of one
  // character keep their order and stay together.
  std::stable_sort(units_.begin(), units_.end(), [](const Unit& a, const Unit& b) {
    return a.weight != b.weight ? a.weight < b.weight : a.states < b.states;
  });
  blocks_.clear();
  words_ = 0;
  int in_block = 0;
  for (size_t u = 0; u < units_.size(); ++u) {
    Unit& x = units_[u];
    if (blocks_.empty() || in_block == kUnitsPerBlock || blocks_.back().weight != x.weight) {
      if (!blocks_.empty()) words_ += static_cast<size_t>(blocks_.back().planes);
      blocks_.push_back(Block{static_cast<int>(words_), 0, x.weight});
      in_block = 0;
    }
    Block& b = blocks_.back();
    b.planes = std::max(b.planes, x.states);
    x.block = static_cast<int>(blocks_.size()) - 1;
    x.bit = in_block++;
    if (unit_count_[x.chr]++ == 0) first_unit_[x.chr] = static_cast<int>(u);
  }
  if (!blocks_.empty()) words_ += static_cast<size_t>(blocks_.back().planes);
  nonnegative_ = true;
  for (const Block& b : blocks_) nonnegative_ = nonnegative_ && b.weight >= 0;
  rest_needs_plan_ = false;
  for (const ClassedChr& e : rest_)
    rest_needs_plan_ = rest_needs_plan_ || e.cls != ChrClass::kStratigraphic;
  ++layouts_;
}

void PackedDebt::FillTaxa(const DATA* data) {
  unsigned long long** rows = data->PassMatrix();
  planes_.assign(static_cast<size_t>(2 * ntaxa_ + 1) * std::max<size_t>(words_, 1), 0ULL);
  for (const Unit& x : units_) {
    const uint64_t bit = 1ULL << x.bit;
    const int off = blocks_[x.block].offset;
    for (int t = 1; t <= ntaxa_; ++t) {
      const unsigned long long set = rows[t][x.chr];
      if (set == 0ULL) continue;
      uint64_t* p = Node(t) + off;
      if (x.threshold == 0) {
        for (int s = 0; s < x.states; ++s)
          if (set & (1ULL << s)) p[s] |= bit;
      } else {
        if (state_set::LowState(set) < x.threshold) p[0] |= bit;
        if (state_set::HighState(set) >= x.threshold) p[1] |= bit;
      }
    }
  }
}

bool PackedDebt::Order(NODE* root) { return OrderInto(root, order_); }

bool PackedDebt::OrderInto(NODE* root, std::vector<Join>& order) {
  // Pre-order through a stack, read backwards: descendants before nodes.
  order.clear();
  stack_.clear();
  stack_.push_back(root);
  while (!stack_.empty()) {
    NODE* x = stack_.back();
    stack_.pop_back();
    NODE* l = x->ldesc;
    NODE* r = x->rdesc;
    if (l->fixed || r->fixed) return false;
    order.push_back(Join{x->index, l->index, r->index});
    if (!l->tip) stack_.push_back(l);
    if (!r->tip) stack_.push_back(r);
  }
  std::reverse(order.begin(), order.end());
  return true;
}

// Node by node, every block in turn: the blocks of one node do not depend
// on each other, so the processor overlaps them while a node waits for the
// descendant made just before it. The blocks are taken kWindow at a time so
// that their counts stay in a local array. Made three times, for
// processors with AVX2, with a population count instruction and for the
// rest; the loader picks one.
MORVAKINE_TARGET_CLONES int64_t PackedDebt::RunOrder(const std::vector<Join>& order,
                                                     uint64_t* planes) {
  const int kWindow = 32;
  const Block* blocks = blocks_.data();
  const std::size_t words = words_;
  const int nblocks = static_cast<int>(blocks_.size());
  int64_t total = 0;
  for (int first = 0; first < nblocks; first += kWindow) {
    const int last = std::min(nblocks, first + kWindow);
    int64_t steps[kWindow] = {0};
    for (const Join& s : order) {
      const uint64_t* a = planes + static_cast<std::size_t>(s.left) * words;
      const uint64_t* b = planes + static_cast<std::size_t>(s.right) * words;
      uint64_t* out = planes + static_cast<std::size_t>(s.node) * words;
      for (int k = first; k < last; ++k) {
        const int off = blocks[k].offset;
        const uint64_t w =
            packed_join::JoinPlanes<8>(a + off, b + off, out + off, blocks[k].planes);
        steps[k - first] += __builtin_popcountll(w);
      }
    }
    for (int k = first; k < last; ++k) total += steps[k - first] * blocks[k].weight;
  }
  return total;
}

int64_t PackedDebt::Run() { return RunOrder(order_, planes_.data()); }

unsigned long long PackedDebt::Unpack(int x, int c) const {
  if (!Takes(c)) return 0ULL;
  const uint64_t* node = Node(x);
  const Unit& first = units_[first_unit_[c]];
  if (first.threshold == 0) {
    const uint64_t bit = 1ULL << first.bit;
    const uint64_t* p = node + blocks_[first.block].offset;
    unsigned long long set = 0ULL;
    for (int s = 0; s < first.states; ++s)
      if (p[s] & bit) set |= 1ULL << s;
    return set;
  }
  int lo = 0;
  int hi = 0;
  bool any = false;
  for (int u = first_unit_[c]; u < first_unit_[c] + unit_count_[c]; ++u) {
    const Unit& y = units_[u];
    const uint64_t* p = node + blocks_[y.block].offset;
    const bool zero = (p[0] >> y.bit) & 1ULL;
    const bool one = (p[1] >> y.bit) & 1ULL;
    any = any || zero || one;
    if (one) ++hi;
    if (one && !zero) ++lo;
  }
  return any ? state_set::Span(lo, hi) : 0ULL;
}
