/*
 * Evolves characters down a finished tree and turns the state each taxon ends with into a cell.
 * SimulateCharacters settles which characters are ordered, then has MakeCharacter run Evolve over
 * the tree and MakeCell over the taxa for each one. Every draw comes from the caller's rng in
 * sequence, so an added, dropped or moved draw changes the data that follow for the same seed.
 */
#include "tools/simulate/SimCharacters.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "tools/simulate/SimRandom.h"

namespace {

// Counts the first build too: one build and up to 19 rebuilds.
const int kOrderedTries = 20;

// A state other than s out of 0..nstates-1: one step away for an ordered
// character, any other state for an unordered one.
int OtherState(int s, int nstates, bool ordered, SimRandom& rng) {
  if (ordered) {
    if (s == 0) return 1;
    if (s == nstates - 1) return s - 1;
    return rng.Chance(0.5) ? s - 1 : s + 1;
  }
  // Drawing from one value fewer and stepping over s keeps the other states equally likely: with 4
  // states and s = 1, draws 0, 1, 2 give 0, 2, 3.
  const int t = rng.Below(nstates - 1);
  return t >= s ? t + 1 : t;
}

// The true states of one character at every node, root first.
std::vector<int> Evolve(const SimTree& tree, const std::vector<int>& preorder, int nstates,
                        bool ordered, SimRandom& rng) {
  std::vector<int> state(tree.nodes.size(), 0);
  const double change = 0.05 + 0.3 * rng.Unit();
  state[tree.root] = rng.Below(nstates);
  // Parents come first in preorder, so state[v] is final before its descendants copy it.
  for (int v : preorder) {
    for (int d : {tree.nodes[v].left, tree.nodes[v].right}) {
      const double p = tree.nodes[d].fixed ? change / 4 : change;
      state[d] = rng.Chance(p) ? OtherState(state[v], nstates, ordered, rng) : state[v];
    }
  }
  return state;
}

SimCell MakeCell(int s, int nstates, bool ordered, const SimCellShares& shares, SimRandom& rng) {
  SimCell cell;
  cell.low = cell.high = s;
  // One draw is cut into bands: with shares 0.05, 0.1 and 0.1, u below 0.05 is missing, below 0.15
  // polymorphic, below 0.25 uncertain, and the rest plain.
  const double u = rng.Unit();
  if (u < shares.missing) {
    cell.kind = SimCell::kMissing;
  } else if (u < shares.missing + shares.polymorphic + shares.uncertain) {
    cell.kind =
        u < shares.missing + shares.polymorphic ? SimCell::kPolymorphic : SimCell::kUncertain;
    const int t = OtherState(s, nstates, ordered, rng);
    cell.low = std::min(s, t);
    cell.high = std::max(s, t);
  }
  return cell;
}

// Missing cells still carry the true state in low and high, so they must be skipped by kind; -1
// means all are missing.
int HighestShown(const SimCharacter& c) {
  int high = -1;
  for (std::size_t t = 1; t < c.cells.size(); ++t) {
    if (c.cells[t].kind != SimCell::kMissing) high = std::max(high, c.cells[t].high);
  }
  return high;
}

SimCharacter MakeCharacter(const SimTree& tree, const std::vector<int>& preorder, bool ordered,
                           const SimCellShares& shares, SimRandom& rng) {
  SimCharacter c;
  c.ordered = ordered;
  c.nstates = ordered ? rng.Between(3, 6) : rng.Between(2, 6);
  c.cells.assign(tree.ntaxa + 1, SimCell());
  const std::vector<int> state = Evolve(tree, preorder, c.nstates, ordered, rng);
  for (int t = 1; t <= tree.ntaxa; ++t) {
    c.cells[t] = MakeCell(state[t], c.nstates, ordered, shares, rng);
  }
  return c;
}

}  // namespace

std::vector<SimCharacter> SimulateCharacters(const SimTree& tree, int nchars, double ordered,
                                             const SimCellShares& shares, SimRandom& rng) {
  const std::vector<int> preorder = tree.PreOrder();
  std::vector<bool> is_ordered(nchars, false);
  const int wanted = static_cast<int>(std::lround(ordered * nchars));
  std::vector<int> order(nchars);
  for (int i = 0; i < nchars; ++i) order[i] = i;
  for (int i = nchars - 1; i > 0; --i) std::swap(order[i], order[rng.Below(i + 1)]);
  for (int i = 0; i < wanted; ++i) is_ordered[order[i]] = true;

  std::vector<SimCharacter> chars;
  chars.reserve(nchars);
  for (int i = 0; i < nchars; ++i) {
    SimCharacter c = MakeCharacter(tree, preorder, is_ordered[i], shares, rng);
    for (int tries = 1; c.ordered && HighestShown(c) < 2; ++tries) {
      if (tries == kOrderedTries) {
        // The cells of the last try are kept, so fewer than wanted characters may end up ordered.
        c.ordered = false;
        break;
      }
      c = MakeCharacter(tree, preorder, true, shares, rng);
    }
    chars.push_back(std::move(c));
  }
  return chars;
}
