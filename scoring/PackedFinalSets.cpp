/*
 * Keeps down-pass and final sets of many characters as bit planes, so that one node is remade with
 * word operations instead of a loop over characters. Make must run first: it fixes which bit of
 * which block each character owns, and every later call reads the planes through that layout. Down
 * remakes a node from its descendants' down planes, and Final then combines those with the
 * ancestor's final planes, so down sets are remade towards the root before final sets are remade
 * away from it. The masks for counted steps and for gains are set separately and only filter the
 * counts, never the sets.
 */
#include "scoring/PackedFinalSets.h"

#include <algorithm>

#include "util/TargetClones.h"

// The functions that count steps with population counts are made once per
// processor kind (util/TargetClones.h): integer operations only, the same
// values in every version.

namespace {

// One unit per bit of a uint64_t; the shifts by a unit's bit and the 64 slots a block has in
// unit_at_ rest on this.
const int kUnitsPerBlock = 64;

}  // namespace

void PackedFinalSets::Make(StateSet** rows, int ntaxa, const std::vector<int>& chrs,
                           const std::vector<int>& order, const StateSet* down,
                           const StateSet* final, std::size_t stride) {
  // Planes a character needs: one per state up to the highest any taxon
  // holds (at least one); characters of like sizes side by side.
  std::vector<std::pair<int, int>> sized;
  for (int c : chrs) {
    StateSet seen = 0ULL;
    for (int t = 1; t <= ntaxa; ++t) seen |= rows[t][c];
    sized.emplace_back(seen ? state_set::HighState(seen) + 1 : 1, c);
  }
  std::vector<int> at(chrs.size());
  for (std::size_t k = 0; k < at.size(); ++k) at[k] = static_cast<int>(k);
  // Only positions are sorted, so units_[k] still describes chrs[k], which SetCounted and FinalSet
  // rely on. Sorting keeps blocks narrow, since one wide character widens its whole block.
  std::stable_sort(at.begin(), at.end(),
                   [&](int a, int b) { return sized[a].first < sized[b].first; });
  blocks_.clear();
  units_.assign(chrs.size(), Unit{0, 0, 0});
  words_ = 0;
  // Starting as if a block were full makes the first character open one.
  int in_block = kUnitsPerBlock;
  for (int k : at) {
    if (in_block == kUnitsPerBlock) {
      // A block's width can grow until its last unit is placed, so its words are added only when
      // the next block opens. With 70 characters of 2 planes, the first block has offset 0 and 64
      // units, the second offset 2 and 6 units.
      if (!blocks_.empty()) words_ += static_cast<std::size_t>(blocks_.back().planes);
      blocks_.push_back(Block{static_cast<int>(words_), 0});
      in_block = 0;
    }
    Block& b = blocks_.back();
    b.planes = std::max(b.planes, sized[k].first);
    units_[k] = Unit{sized[k].second, static_cast<int>(blocks_.size()) - 1, in_block++};
  }
  if (!blocks_.empty()) words_ += static_cast<std::size_t>(blocks_.back().planes);
  // Bits without a unit stay zero in every plane, because each join and final set is masked by its
  // inputs; the -1 entries are therefore never looked up through a changed word.
  unit_at_.assign(blocks_.size() * kUnitsPerBlock, -1);
  for (std::size_t k = 0; k < units_.size(); ++k)
    unit_at_[units_[k].block * kUnitsPerBlock + units_[k].bit] = static_cast<int>(k);
  counted_.assign(blocks_.size(), 0ULL);
  const std::size_t nodes = 2 * static_cast<std::size_t>(ntaxa) + 1;
  // At least one word is kept per node so that DownOf and FinalOf can index the vectors even when
  // no character is laid out.
  down_.assign(nodes * std::max<std::size_t>(words_, 1), 0ULL);
  final_.assign(nodes * std::max<std::size_t>(words_, 1), 0ULL);
  // Taxa get down planes only; their final planes stay zero here.
  for (int t = 1; t <= ntaxa; ++t) Pack(rows[t], DownOf(t));
  for (int x : order) {
    Pack(&down[static_cast<std::size_t>(x) * stride], DownOf(x));
    Pack(&final[static_cast<std::size_t>(x) * stride], FinalOf(x));
  }
}

void PackedFinalSets::Pack(const StateSet* row, uint64_t* to) const {
  std::fill(to, to + words_, 0ULL);
  for (const Unit& u : units_) {
    const StateSet set = row[u.chr];
    const Block& b = blocks_[u.block];
    for (int s = 0; s < b.planes; ++s)
      if (set & (1ULL << s)) to[b.offset + s] |= 1ULL << u.bit;
  }
}

// Characters beyond the end of a shorter counted do not count. After Make and before this call the
// mask is zero, so Down and Steps report no steps.
void PackedFinalSets::SetCounted(const std::vector<unsigned char>& counted) {
  std::fill(counted_.begin(), counted_.end(), 0ULL);
  for (std::size_t k = 0; k < units_.size() && k < counted.size(); ++k)
    if (counted[k]) counted_[units_[k].block] |= 1ULL << units_[k].bit;
}

// Must follow Make, which does not size this mask. A repeated character sets the same bit and is
// counted once; on false, the characters before the unknown one stay marked.
bool PackedFinalSets::SetGainChars(const std::vector<int>& chrs) {
  gain_.assign(blocks_.size(), 0ULL);
  for (int c : chrs) {
    bool found = false;
    for (const Unit& u : units_)
      if (u.chr == c) {
        gain_[u.block] |= 1ULL << u.bit;
        found = true;
        break;
      }
    if (!found) return false;
  }
  return true;
}

// A tip {0} under a final set {1,2} counts one; a missing tip has any_t clear and counts nothing.
MORVAKINE_TARGET_CLONES int PackedFinalSets::DisjointAtParent(int tip, int parent) {
  const uint64_t* t = DownOf(tip);
  const uint64_t* f = FinalOf(parent);
  int count = 0;
  const int nblocks = static_cast<int>(blocks_.size());
  for (int bi = 0; bi < nblocks; ++bi) {
    const int off = blocks_[bi].offset;
    uint64_t any_t = 0, meet = 0;
    for (int k = off; k < off + blocks_[bi].planes; ++k) {
      any_t |= t[k];
      meet |= t[k] & f[k];
    }
    count += __builtin_popcountll(any_t & ~meet & gain_[bi]);
  }
  return count;
}

PackedFinalSets::StateSet PackedFinalSets::UnitSet(const uint64_t* planes, const Unit& u) const {
  const Block& b = blocks_[u.block];
  StateSet set = 0ULL;
  for (int s = 0; s < b.planes; ++s)
    if ((planes[b.offset + s] >> u.bit) & 1ULL) set |= 1ULL << s;
  return set;
}

void PackedFinalSets::WriteUnits(const uint64_t* planes, int b, uint64_t changed, StateSet* row,
                                 StateSet* copy) const {
  while (changed) {
    const int bit = __builtin_ctzll(changed);
    // Clears the lowest set bit, so the loop runs once per changed unit: 10100 gives bit 2, then
    // bit 4.
    changed &= changed - 1;
    const Unit& u = units_[unit_at_[b * kUnitsPerBlock + bit]];
    const StateSet set = UnitSet(planes, u);
    row[u.chr] = set;
    copy[u.chr] = set;
  }
}

// The result tells only whether the set changed; steps is overwritten and can differ even when the
// set does not. Descendants {0} and {1} give {0,1} with one step, while {0,1} and {0,1} give the
// same set with none.
MORVAKINE_TARGET_CLONES bool PackedFinalSets::Down(int x, int first, int second, bool fixed,
                                                   int& steps) {
  const uint64_t* a = DownOf(first);
  const uint64_t* o = DownOf(second);
  uint64_t* out = DownOf(x);
  uint64_t diff = 0;
  steps = 0;
  const int nblocks = static_cast<int>(blocks_.size());
  for (int bi = 0; bi < nblocks; ++bi) {
    const int off = blocks_[bi].offset;
    const int p = blocks_[bi].planes;
    uint64_t any_a = 0, any_o = 0, any_x = 0;
    for (int k = off; k < off + p; ++k) {
      any_a |= a[k];
      any_o |= o[k];
      any_x |= a[k] & o[k];
    }
    const uint64_t none = ~any_x;
    uint64_t step;
    if (fixed) {
      // a is the fixed tip's set: it stands, or o where a is empty.
      const uint64_t empty_a = ~any_a;
      for (int k = off; k < off + p; ++k) {
        const uint64_t v = a[k] | (o[k] & empty_a);
        diff |= v ^ out[k];
        out[k] = v;
      }
      step = any_a & any_o & none;
    } else {
      for (int k = off; k < off + p; ++k) {
        // Where the sets meet, none is clear and the intersection remains: {0,1} with {1,2} gives
        // {1}. Where they do not, {0} with {2} gives {0,2}.
        const uint64_t v = (a[k] & o[k]) | ((a[k] | o[k]) & none);
        diff |= v ^ out[k];
        out[k] = v;
      }
      step = any_a & any_o & none;
    }
    steps += __builtin_popcountll(step & counted_[bi]);
  }
  return diff != 0;
}

MORVAKINE_TARGET_CLONES int PackedFinalSets::Steps(int first, int second, bool fixed) {
  (void)fixed;  // both joins cost a step where the sets are non-empty and do not meet
  const uint64_t* a = DownOf(first);
  const uint64_t* o = DownOf(second);
  int steps = 0;
  const int nblocks = static_cast<int>(blocks_.size());
  for (int bi = 0; bi < nblocks; ++bi) {
    const int off = blocks_[bi].offset;
    uint64_t any_a = 0, any_o = 0, any_x = 0;
    for (int k = off; k < off + blocks_[bi].planes; ++k) {
      any_a |= a[k];
      any_o |= o[k];
      any_x |= a[k] & o[k];
    }
    steps += __builtin_popcountll(any_a & any_o & ~any_x & counted_[bi]);
  }
  return steps;
}

// Needs the down planes of x and its descendants and the ancestor's final planes to be current.
// Unchanged units are not written, so row and copy must already agree with the final planes on
// entry.
bool PackedFinalSets::Final(int x, int anc, int first, int second, bool fixed, StateSet* row,
                            StateSet* copy) {
  uint64_t* out = FinalOf(x);
  const uint64_t* p = DownOf(x);
  const uint64_t* up = anc >= 0 ? FinalOf(anc) : nullptr;
  const uint64_t* l = DownOf(first);
  const uint64_t* r = DownOf(second);
  bool any_changed = false;
  const int nblocks = static_cast<int>(blocks_.size());
  for (int bi = 0; bi < nblocks; ++bi) {
    const int off = blocks_[bi].offset;
    const int np = blocks_[bi].planes;
    // The units whose set changed: a bit set in some plane's difference.
    uint64_t diff = 0;
    if (up == nullptr) {
      for (int k = off; k < off + np; ++k) {
        diff |= p[k] ^ out[k];
        out[k] = p[k];
      }
    } else if (fixed) {
      uint64_t f_set = 0, meet = 0;
      for (int k = off; k < off + np; ++k) {
        f_set |= l[k];
        meet |= up[k] & p[k];
      }
      // Matters only for units whose fixed tip is empty: they take the intersection with the
      // ancestor, or the union where the two are apart.
      const uint64_t apart = ~meet;
      for (int k = off; k < off + np; ++k) {
        const uint64_t v = (f_set & p[k]) | (~f_set & ((up[k] & p[k]) | ((up[k] | p[k]) & apart)));
        diff |= v ^ out[k];
        out[k] = v;
      }
    } else {
      uint64_t outside = 0, l_set = 0, r_set = 0, lr = 0;
      for (int k = off; k < off + np; ++k) {
        // Marks units whose ancestor holds a state that p lacks. An empty ancestor set has none,
        // so it counts as inside and gives an empty set.
        outside |= up[k] & ~p[k];
        l_set |= l[k];
        r_set |= r[k];
        lr |= l[k] & r[k];
      }
      const uint64_t inside = ~outside;
      const uint64_t meet = outside & l_set & r_set & lr;
      const uint64_t neither = outside & ~l_set & ~r_set;
      // With inside, meet and neither, this splits the units into four separate groups, so the
      // ORed terms below never mix. It takes descendants that are disjoint or of which just one is
      // empty.
      const uint64_t joined = outside & ~meet & ~neither;
      for (int k = off; k < off + np; ++k) {
        // Example for meet: l {1}, r {1,2}, p {1} and ancestor {0,2} give {1} plus {0,2} & {1,2},
        // so {1,2}. For joined: l {0}, r {1}, p {0,1} and ancestor {2} give {0,1,2}.
        const uint64_t v = (inside & up[k] & p[k]) | (meet & (p[k] | (up[k] & (l[k] | r[k])))) |
                           (joined & (p[k] | up[k])) | (neither & up[k]);
        diff |= v ^ out[k];
        out[k] = v;
      }
    }
    if (diff != 0) {
      WriteUnits(out, bi, diff, row, copy);
      any_changed = true;
    }
  }
  return any_changed;
}

// k is a position in the chrs given to Make, not a character number.
PackedFinalSets::StateSet PackedFinalSets::FinalSet(int x, int k) const {
  return UnitSet(FinalOf(x), units_[k]);
}
