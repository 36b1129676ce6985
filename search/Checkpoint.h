#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "search/ISLAND.h"

class NODE;

// What a search of replicates needs to go on after its last whole
// replicate, as --checkpoint writes it and --resume reads it back. The
// replicates build on one another only through what this holds: the stored
// optimal trees (and which of them stands for its topology), the island
// records, the best debt, the hit count of HITS, and the place of the random
// draws, kept as a
// count of draws since the seeding (see util/RandomDraws.h for why a count
// is enough). The work counters come along so that the figures of a resumed
// run are those of a run never stopped, and the transcript the replicates
// printed so that the resumed run can print it again.
//
// A checkpoint is written between replicates, and within a long one
// between the trees of its island, where the swap of one island tree has
// ended and the next has yet to begin: the island (its trees, which of them
// stand for their topology, its debt, the trees swapped so far) is then all
// the replicate carries on to the next island tree besides the state above.
// Inside the swap of one tree (the rearrangement under way, the ancestor
// walk of a rooting) nothing is written: that state lives in the recursion
// and cannot be taken up again exactly. A replicate stopped there is taken
// up again from its last checkpoint, which gives the very same replicate
// because its draws start from the same place. The ratchet after a
// replicate's swap is written between two of its iterations (what the next
// iteration starts from, what the ratchet keeps and the island it may put
// back), not inside the swaps of an iteration, which run under perturbed
// weights. It draws its weightings from the seed, the replicate and the
// iteration alone, so it carries nothing from one replicate to the next.
struct CheckpointState {
  // Fingerprints of the input files (from the run) and the settings in
  // effect, one "name value" a line (from the search): a checkpoint of
  // another matrix or other settings is refused.
  std::string input_print;
  std::string settings;
  unsigned int seed = 0;
  unsigned long long draws = 0;
  int rep = 0;  // replicates complete, or begun when within_rep
  // Written between two island trees of replicate rep: the island and the
  // island trees swapped so far.
  bool within_rep = false;
  int island_size = 0;
  int swap_index = 0;
  float island_debt = 0.0f;
  bool topology_stored = false;
  std::vector<std::vector<int>> island;
  std::vector<char> island_marked;
  // Written between two ratchet iterations of replicate rep (within_rep):
  // the iteration to do next (0: not within the ratchet), the kept and the
  // current tree, the kept tree's debt, and the island the ratchet puts
  // back when it finds no lower debt, with its marks and debt.
  int ratchet_next = 0;
  float ratchet_kept_debt = 0.0f;
  std::vector<std::vector<int>> ratchet_trees;
  float ratchet_before_debt = 0.0f;
  std::vector<std::vector<int>> ratchet_before;
  std::vector<char> ratchet_before_marked;
  int ntaxa = 0;
  float best_debt = 0.0f;
  // Per stored optimal tree: the slots of its array (TreeSlots) and whether
  // it is the one standing for its topology.
  std::vector<std::vector<int>> trees;
  std::vector<char> marked;
  std::vector<ISLAND> islands;  // records 1..n
  // The working trees as the last replicate left them (the first island
  // tree, the swap's trees): the next replicate builds its start tree in the
  // first island tree, over the ancestor marks its tips still carry.
  std::vector<std::vector<int>> working;
  long long trees_judged = 0;
  long long walk_cuts = 0;
  long long rootings_screened_out = 0;
  // HITS: the replicates counted at the best debt so far, the debt they
  // were counted at and the last replicate counted (SearchHits.cpp).
  int hits = 0;
  float hits_debt = 0.0f;
  int hits_counted_rep = 0;
  // Whether the intermediate tree file holds the stored trees.
  bool temp_written = false;
  std::string transcript;
  // A run of independent replicates keeps none of the above but the
  // fingerprints, the seed and the outcomes it has gathered, each as the
  // bytes its worker sent (parallel/ReplicateOutcome.h), in the order they
  // were gathered.
  std::vector<std::string> outcomes;
};

// Values per slot of a tree array in TreeSlots: left, right, ancestor and
// sister slot (-1 for none), tip, fixed, index.
constexpr int kSlotValues = 7;

// The 2*ntaxa slots of tree, links as slot numbers.
std::vector<int> TreeSlots(const NODE* tree, int ntaxa);
// Puts slots (from TreeSlots of a tree of ntaxa taxa) into tree; false,
// tree untouched, when they are not the slots of such an array (a link
// outside it, a wrong length, descendant links that are no trees, a chain
// of ancestors without end).
bool SlotsToTree(const std::vector<int>& slots, int ntaxa, NODE* tree);

// Writes state to path as a whole or not at all (SafeFile); false with the
// reason otherwise.
bool WriteCheckpoint(const std::string& path, const CheckpointState& state, std::string& reason);
// Reads a checkpoint; false with the reason when the file cannot be read,
// is not a checkpoint, is of an earlier format, or is damaged (its check
// sum does not match).
bool ReadCheckpoint(const std::string& path, CheckpointState& state, std::string& reason);
// Reads the checkpoint path into state and checks that it was made from
// the input of fingerprint input_print with these settings; ends the run
// (status 1, nothing searched) with a message when it cannot be used.
void ReadMatchingCheckpoint(const std::string& path, const std::string& input_print,
                            const std::string& settings, CheckpointState& state);
// Ends the run (status 1) saying why the checkpoint path cannot be used.
[[noreturn]] void RefuseCheckpoint(const std::string& path, const std::string& why);

// FNV-1a, 64 bits, of text continuing hash.
uint64_t TextPrint(const std::string& text, uint64_t hash = 14695981039346656037ULL);
// The same over the bytes of a file; false when it cannot be read.
bool FilePrint(const std::string& path, uint64_t& hash);

// The first line of settings that differs from the line of other, or
// empty when they are the same.
std::string FirstDifference(const std::string& settings, const std::string& other);
