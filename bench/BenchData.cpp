/*
 * Draws a random tree, evolves characters down it and stores the tip states in a DATA as one-bit
 * sets. All draws share the rand() stream that MakeTreeData seeds first, in a fixed order: tree,
 * characters, then stratigraphic ranges. As the ranges come last, a seed gives the same tree and
 * morphological cells with or without strat.
 */
#include "bench/BenchData.h"

#include <cstdlib>
#include <iostream>
#include <vector>

#include "tests/support/RandomTree.h"
#include "tree/TreeStore.h"

namespace bench {

namespace {

const int kIntervals = 16;

// Depth of every slot below node (the root at depth 0), pre-order.
void DepthMachine(NODE* node, int depth, std::vector<int>& out) {
  out[node->index] = depth;
  if (node->tip) return;
  DepthMachine(node->ldesc, depth + 1, out);
  DepthMachine(node->rdesc, depth + 1, out);
}

// States of one character down the clade of node, starting from the state
// of its ancestor: a change on the branch with chance 1 in 6; an ordered
// character moves one step, an unordered one to any other state.
void EvolveMachine(NODE* node, int state, int nstates, bool ordered, std::vector<int>& out) {
  if (std::rand() % 6 == 0) {
    if (ordered) {
      // State 0 can only go up and the top state only down, so the result stays within 0 to
      // nstates - 1; states between draw their direction.
      state += (state == 0 || (state < nstates - 1 && std::rand() % 2)) ? 1 : -1;
    } else {
      // The offset is 1 to nstates - 1, so the state always changes: with 4 states, state 3 and a
      // draw of 2 give 6 % 4 = 2.
      state = (state + 1 + std::rand() % (nstates - 1)) % nstates;
    }
  }
  out[node->index] = state;
  if (node->tip) return;
  EvolveMachine(node->ldesc, state, nstates, ordered, out);
  EvolveMachine(node->rdesc, state, nstates, ordered, out);
}

}  // namespace

NODE* MakeRandomTree(int ntaxa) {
  NODE* nodes = GetInitializedTree(&ntaxa);
  testsupport::MakeRandomTree(nodes, ntaxa);
  return nodes;
}

std::unique_ptr<DATA> MakeTreeData(int ntaxa, int nchrs, bool strat, unsigned int seed) {
  std::srand(seed);
  NODE* tree = MakeRandomTree(ntaxa);
  NODE* root = GetRoot(tree, &ntaxa);
  const int total = nchrs + (strat ? 1 : 0);
  auto data = std::make_unique<DATA>(ntaxa, total);
  std::vector<int> states(2 * ntaxa, 0);
  for (int c = 1; c <= nchrs; ++c) {
    const bool ordered = c % 5 == 0;
    const int nstates = 2 + c % 4;
    data->SetChrType(c, ordered ? 1 : 0);
    EvolveMachine(root, std::rand() % nstates, nstates, ordered, states);
    for (int t = 1; t <= ntaxa; ++t) {
      if (std::rand() % 100 < 5) continue;  // missing
      data->SetMatrix(t, c, 1ULL << states[t]);
    }
  }
  if (strat) {
    std::vector<int> depth(2 * ntaxa, 0);
    DepthMachine(root, 0, depth);
    // Starting at 1 keeps the division below from dividing by zero.
    int deepest = 1;
    for (int t = 1; t <= ntaxa; ++t)
      if (depth[t] > deepest) deepest = depth[t];
    for (int t = 1; t <= ntaxa; ++t) {
      // Depth 5 of a deepest 10 gives 5 * 13 / 10 = 6, shifted to 5, 6 or 7. The clamp to 13
      // leaves room for la, at most 15, the last interval.
      int fa = depth[t] * (kIntervals - 3) / deepest + std::rand() % 3 - 1;
      if (fa < 0) fa = 0;
      if (fa > kIntervals - 3) fa = kIntervals - 3;
      const int la = fa + std::rand() % 3;
      unsigned long long range = 0;
      for (int k = fa; k <= la; ++k) range |= 1ULL << k;
      data->SetMatrix(t, total, range);
    }
    data->SetChrType(total, 4);
  }
  data->MakeNStates();
  if (strat) {
    data->SetStratChr(total);
    data->MakeStrat();
  }
  data->DefaultTaxonLabels();
  delete[] tree;
  return data;
}

// null_ is declared before old_, so it exists by the time cout is pointed at it.
MuteStdout::MuteStdout() : old_(std::cout.rdbuf(&null_)) {}
MuteStdout::~MuteStdout() { std::cout.rdbuf(old_); }

}  // namespace bench
