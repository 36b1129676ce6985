// The deepest tree a run can meet, a ladder of the largest taxa count, put
// through every tree walk the program makes on a tree it read or built:
// canonical form and rerooting, copies and links, the scoring passes (all
// character kinds and the stratigraphic debt), fit indices and balance,
// the tree file writer. Run on the stack a run's thread gets, each walk
// must finish; on the usual main stack most of them overflow. The clade
// table of a tree of 100,000 taxa does not fit in memory (2n by n+1
// entries), so that walk is checked on a smaller ladder with a stack of the
// same size per level and no fixed part.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "analysis/TreeBalance.h"
#include "data/CountLimits.h"
#include "data/DATA.h"
#include "output/WriteNexus.h"
#include "scoring/ParsimonyClass.h"
#include "tests/support/CoutCapture.h"
#include "tests/support/ScratchFiles.h"
#include "tests/support/TestTree.h"
#include "tree/Cube.h"
#include "tree/NODE.h"
#include "tree/Reroot.h"
#include "tree/TreeStore.h"
#include "util/Alloc.h"
#include "util/DeepStack.h"

namespace {

// n taxa, an unordered, an ordered and a stratigraphic character: taxon t
// has states t%2 and t%3 and is found in interval t%5.
std::unique_ptr<DATA> MakeLadderData(int n) {
  testsupport::CoutCapture quiet;
  auto data = std::make_unique<DATA>(n, 3);
  data->AllocateTaxonLabels();
  data->DefaultTaxonLabels();
  data->AllocateMatrix();
  data->AllocateChrType();
  data->AllocateChrWeights();
  data->AllocateIncludedChrs();
  for (int t = 1; t <= n; ++t) {
    data->SetMatrix(t, 1, 1ULL << (t % 2));
    data->SetMatrix(t, 2, 1ULL << (t % 3));
    data->SetMatrix(t, 3, 1ULL << (t % 5));
  }
  const int types[] = {0, 0, 1, 4};
  for (int c = 1; c <= 3; ++c) {
    data->IncludeChr(c);
    data->SetChrType(c, types[c]);
    data->SetChrWeight(c, 1.0f);
  }
  data->MakeNStates();
  data->MakeStrat();
  return data;
}

// Every walk but the clade table, on a ladder of n taxa.
int WalkLadder(int n, bool deep_left) {
  auto data = MakeLadderData(n);
  int* ntaxa = data->GetNTaxa();
  // Walks that go down the right last need no stack for that side once the
  // compiler turns the call into a jump, so both sides are walked.
  const testsupport::TestTree tree = testsupport::LadderTree(n, deep_left);
  NODE* copy = GetInitializedTree(ntaxa);
  // Silences what the walks print (the strat dating reports nothing here).
  testsupport::CoutCapture quiet;
  CopyTree(tree, copy, ntaxa);
  // The walks on the tree as read or built, before any reordering.
  ParsimonyClass parsimony;
  const float total = parsimony.TotalDebt(GetRoot(copy, ntaxa), data.get());
  // A ladder is as unbalanced as a tree can be (its large taxa count must
  // not overflow the largest possible sum).
  const float balance = CollessTreeBalance(copy, ntaxa);
  // Canonical form on the deepest tip, then on another branch.
  Reroot(copy, &copy[n], ntaxa);
  RerootWithoutReorder(copy, &copy[n / 2], ntaxa);
  ReorderNodes(copy, ntaxa);
  LadderizeRight(copy, ntaxa);
  NODE* root = GetRoot(copy, ntaxa);
  parsimony.TotalDebt(root, data.get());
  const float strat = parsimony.GetStratDebt(root, data.get());
  parsimony.FullConsistencyIndex(copy, data.get());
  parsimony.FullRetentionIndex(copy, data.get());
  parsimony.SingleChrStratRetentionIndex(copy, data->GetStratChr(), data.get());
  parsimony.MakeFullFS(copy, data.get());
  CollessTreeBalance(copy, ntaxa);
  // A tip serving as an ancestor, then every tip released.
  copy[1].Fix();
  parsimony.TotalDebt(GetRoot(copy, ntaxa), data.get());
  UnfixTree(copy, ntaxa);
  const testsupport::TempFile file("morvakine-ladder");
  NODE* list[2] = {nullptr, copy};
  int one = 1;
  const bool written =
      WriteNexus().WriteNexusTreeFile(list, &one, ntaxa, data->taxon_labels, file.c_str());
  delete[] copy;
  if (balance < 0.99f || balance > 1.01f) return 2;
  return written && total > 0 && strat >= 0 ? 0 : 1;
}

int CubeOfLadder(int n, bool deep_left) {
  const testsupport::TestTree tree = testsupport::LadderTree(n, deep_left);
  bool** cube = bmatrix(2 * n, n + 1);
  AddTreeToCube(tree, cube, &n);
  const bool whole = cube[2 * n - 1][0] || cube[n + 1][1];
  free_matrix(cube, 2 * n);
  return whole ? 0 : 1;
}

TEST(DeepLadder, EveryWalkFinishesOnTheRunStackAtTheLargestTaxaCount) {
  int n = static_cast<int>(kMaxTaxaCount);
  for (bool left : {false, true}) {
    EXPECT_EQ(RunOnStack(StackForTreeLevels(n), [n, left] { return WalkLadder(n, left); }), 0);
  }
}

TEST(DeepLadder, CladeTableFitsTheStackPerLevel) {
  int n = 5000;
  for (bool left : {false, true}) {
    EXPECT_EQ(RunOnStack(n * kStackPerTreeLevel, [n, left] { return CubeOfLadder(n, left); }), 0);
  }
}

}  // namespace
