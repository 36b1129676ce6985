// RefreshFullFS against MakeFullFS made afresh: random trees and matrices
// (unordered and ordered characters, polymorphic taxa, whole and fractional
// weights) whose ancestor marks change one tip at a time, with scorings of
// other kinds and changes of the tree's shape in between.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "ScoringFixtures.h"
#include "data/DATA.h"
#include "scoring/ParsimonyClass.h"
#include "tree/NODE.h"
#include "tree/TreeStore.h"

namespace {

// The same random matrix for the same seed: unordered and ordered
// characters, cells of up to 6 states with missing and two-state cells,
// the latter marked polymorphic at random when asked.
std::unique_ptr<DATA> SeededData(unsigned seed, int ntaxa, int nchrs, bool polymorphs,
                                 bool whole_weights) {
  std::srand(seed);
  auto data = std::make_unique<DATA>(ntaxa, nchrs);
  for (int c = 1; c <= nchrs; ++c) {
    data->SetChrType(c, std::rand() % 3 == 0 ? 1 : 0);
    data->SetChrWeight(c, whole_weights ? 1.0f + std::rand() % 3 : 0.5f + (std::rand() % 4) * 0.25f);
  }
  for (int t = 1; t <= ntaxa; ++t) {
    for (int c = 1; c <= nchrs; ++c) {
      const int ns = 2 + c % 5;
      const int roll = std::rand() % 10;
      unsigned long long cell = 1ULL << (std::rand() % ns);
      if (roll == 0) cell = 0;
      if (roll == 1) cell |= 1ULL << (std::rand() % ns);
      data->SetMatrix(t, c, cell);
      if (polymorphs && __builtin_popcountll(cell) > 1 && std::rand() % 2)
        data->SetPolymorph(t, c, true);
    }
  }
  data->MakeNStates();
  return data;
}

// The working rows and marks MakeFullFS leaves: internal rows of the
// morphological characters, and the marks of the internal rows.
std::vector<unsigned long long> Snapshot(DATA* data) {
  const int n = *data->GetNTaxa();
  const int nchrs = *data->GetNChrs();
  std::vector<unsigned long long> out;
  for (int i = n + 1; i <= 2 * n - 1; ++i)
    for (int c = 1; c <= nchrs; ++c) {
      out.push_back(*data->GetMatrix(i, c));
      out.push_back(data->GetPolymorph(i, c) ? 1 : 0);
    }
  return out;
}

// Flips the mark of a random tip (a tip whose sister is a fixed tip is not
// fixed).
void FlipRandomTip(NODE* nodes, int n) {
  NODE* t = &nodes[1 + std::rand() % n];
  if (t->fixed)
    t->Unfix();
  else if (!(t->sister->tip && t->sister->fixed))
    t->fixed = true;
}

// Swaps the descendants of a random internal node (the shape the passes
// see changes; the clades do not).
void SwapRandomNode(NODE* nodes, int n) {
  NODE* x = &nodes[n + 1 + std::rand() % (n - 1)];
  std::swap(x->ldesc, x->rdesc);
  GetAncs(GetRoot(nodes, &n));
}

TEST(FinalSetRefresh, LeavesWhatMakeFullFSLeavesAsMarksChange) {
  for (int rep = 0; rep < 48; ++rep) {
    const unsigned seed = 7000 + rep;
    const int n = 4 + rep % 23;
    const int nchrs = 3 + (rep * 7) % 25;
    const bool poly = rep % 3 == 1;
    const bool whole = rep % 4 != 3;
    auto kept = SeededData(seed, n, nchrs, poly, whole);
    auto fresh = SeededData(seed, n, nchrs, poly, whole);
    std::srand(seed + 1);
    int count = n;
    NODE* nodes = GetInitializedTree(&count);
    scoring_test::MakeRandomTree(nodes, n);

    ParsimonyClass updating;
    ParsimonyClass plain;
    for (int step = 0; step < 40; ++step) {
      const int roll = std::rand() % 20;
      if (roll == 0) {
        SwapRandomNode(nodes, n);
      } else if (roll == 1) {
        updating.TotalDebt(GetRoot(nodes, &count), kept.get());
      } else if (roll == 2) {
        int c = 1 + std::rand() % nchrs;
        updating.GetFinalSet(GetRoot(nodes, &count), kept.get(), &c);
      } else if (roll != 3) {
        // Roll 3 changes nothing: the update must find the rows current.
        FlipRandomTip(nodes, n);
      }
      updating.debt = 12.5f;
      updating.chr = 2;
      updating.RefreshFullFS(nodes, kept.get());
      EXPECT_EQ(updating.debt, 12.5f);
      EXPECT_EQ(updating.chr, 2);
      plain.MakeFullFS(nodes, fresh.get());
      ASSERT_EQ(Snapshot(kept.get()), Snapshot(fresh.get()))
          << "rep " << rep << " step " << step << " roll " << roll;
    }
    delete[] nodes;
  }
}

}  // namespace
