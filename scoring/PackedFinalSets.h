#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/StateSet.h"

// The down-pass and final sets of a final-set record (KeptFinalSets) for
// its plain unordered characters, many characters to a machine word as
// the packed kernel lays them out (PackedDebt): a character is a unit, up
// to 64 units make a block, and a block holds one word per state (a
// plane: bit i set when unit i holds that state). A join or final set of
// one node is then a few AND/OR operations per plane for 64 characters,
// its steps the population count of one word, and a changed mark costs a
// few words per node it reaches instead of one per character.
//
// Why the sets are the per-character kernels' (PassKernels.h), unit by
// unit. Per unit, any(s) (the OR of its planes) tells whether a set is
// empty, and any(a & b) whether two sets meet; each kernel is a choice
// among intersections and unions of its inputs made from such tests, so
// the same choice made per bit with masks gives, bit for bit, the same
// set:
//   join, no fixed descendant (UnordJoinSteps): l & r when they meet,
//     else l | r; a step when both are non-empty and they do not meet;
//   join standing for fixed tip f (UnordJoinFixedSteps): f, or o when f
//     is empty; a step when both are non-empty and do not meet;
//   final set (UnordFinal, ancestor's final set a, own down-pass set p,
//     descendants' l, r): a & p when a lies inside p (a & ~p empty); else
//     p | (a & (l | r)) when l and r are both non-empty and meet, a when
//     both are empty, p | a otherwise;
//   final set standing for fixed tip f (UnordFinalFixed): p when f is
//     non-empty, else a & p when they meet, else a | p;
//   the root: its down-pass set.
// Every set holds only states some taxon holds (joins and final sets are
// intersections and unions of tip sets), so the planes up to the highest
// state a taxon shows hold each set whole.
class PackedFinalSets {
 public:
  typedef state_set::StateSet StateSet;

  // Lays out the characters chrs and packs the taxa's rows (1..ntaxa) and,
  // for the internal nodes order, their down-pass and final sets from the
  // rows down and final (node x's at x * stride).
  void Make(StateSet** rows, int ntaxa, const std::vector<int>& chrs, const std::vector<int>& order,
            const StateSet* down, const StateSet* final, std::size_t stride);
  // Which characters' steps count: counted[k] for chrs[k].
  void SetCounted(const std::vector<unsigned char>& counted);
  // Node x's down-pass set made again from its descendants first and
  // second (first the fixed one when fixed); steps = its counted steps;
  // true when the set changed.
  bool Down(int x, int first, int second, bool fixed, int& steps);
  // The counted steps of that join, nothing written.
  int Steps(int first, int second, bool fixed);
  // Node x's final set made again (anc < 0 at the root; first and second
  // its descendants as in Down); the characters whose set changed are
  // written into row and copy (node x's working row and the record's copy
  // of its final sets). True when one did.
  bool Final(int x, int anc, int first, int second, bool fixed, StateSet* row, StateSet* copy);
  // Takes the characters chrs for DisjointAtParent; false when one is not
  // laid out here.
  bool SetGainChars(const std::vector<int>& chrs);
  // The number of those characters whose set at taxon tip is not empty
  // and shares no state with the final set of internal node parent.
  int DisjointAtParent(int tip, int parent);
  // The final set of character chrs[k] at internal node x (for checks).
  StateSet FinalSet(int x, int k) const;

 private:
  struct Block {
    int offset;
    int planes;
  };
  struct Unit {
    int chr;
    int block;
    int bit;
  };
  uint64_t* DownOf(int x) { return &down_[static_cast<std::size_t>(x) * words_]; }
  uint64_t* FinalOf(int x) { return &final_[static_cast<std::size_t>(x) * words_]; }
  const uint64_t* FinalOf(int x) const { return &final_[static_cast<std::size_t>(x) * words_]; }
  // Fills the planes of a node from a row of sets (node x's first word at
  // to).
  void Pack(const StateSet* row, uint64_t* to) const;
  StateSet UnitSet(const uint64_t* planes, const Unit& u) const;
  // Writes the units of block b flagged in changed into row and copy.
  void WriteUnits(const uint64_t* planes, int b, uint64_t changed, StateSet* row,
                  StateSet* copy) const;

  std::vector<Block> blocks_;
  std::vector<Unit> units_;
  // Per block, the units of each bit (-1 for none), 64 a block.
  std::vector<int> unit_at_;
  std::vector<uint64_t> counted_;
  std::vector<uint64_t> gain_;
  std::size_t words_ = 0;
  std::vector<uint64_t> down_;
  std::vector<uint64_t> final_;
  std::vector<uint64_t> work_;
};
