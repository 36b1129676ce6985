// RefreshFullFS against MakeFullFS made afresh: random trees and matrices
// (unordered and ordered characters, polymorphic taxa, whole and fractional
// weights) whose ancestor marks change one tip at a time, with scorings of
// other kinds and changes of the tree's shape in between; the record with
// its sets packed and not, its strat charges kept and not.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "data/CharacterClasses.h"
#include "data/DATA.h"
#include "scoring/ParsimonyClass.h"
#include "tests/support/RandomTree.h"
#include "tree/NODE.h"
#include "tree/OwnedTree.h"
#include "tree/Reroot.h"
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
    data->SetChrWeight(c,
                       whole_weights ? 1.0f + std::rand() % 3 : 0.5f + (std::rand() % 4) * 0.25f);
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

// The node dates in the rows (first intervals of every slot), as the last
// dating left them; empty without ranges.
std::vector<int> Dates(const DATA* data) {
  const int* f = data->GetFInt(0);
  if (f == nullptr) return {};
  return std::vector<int>(f, f + 2 * *data->GetNTaxa());
}

// Flips the mark of tip t (a tip whose sister is a fixed tip is not
// fixed).
void FlipTip(NODE* nodes, int t) {
  NODE* x = &nodes[t];
  if (x->fixed)
    x->Unfix();
  else if (!(x->sister->tip && x->sister->fixed))
    x->fixed = true;
}

// Flips the mark of a random tip as above; returns the tip.
NODE* FlipRandomTip(NODE* nodes, int n) {
  NODE* t = &nodes[1 + std::rand() % n];
  FlipTip(nodes, t->index);
  return t;
}

// Swaps the descendants of a random internal node (the shape the passes
// see changes; the clades do not).
void SwapRandomNode(NODE* nodes, int n) {
  NODE* x = &nodes[n + 1 + std::rand() % (n - 1)];
  std::swap(x->ldesc, x->rdesc);
  GetAncs(GetRoot(nodes, &n));
}

// Two copies of the same seeded matrix (one for the refreshing scorer, one
// for MakeFullFS made afresh) and a random tree of its taxa.
// A stratigraphic character 1 (first and last intervals) on top of the
// seeded matrix, and some characters left out of the scoring: the record
// then keeps characters the debt does not count. With unordered_only the
// other characters are all unordered (the scoring then needs no pass of
// its own for any of them).
void AddStrataAndExclusions(DATA* data, unsigned seed, bool unordered_only) {
  std::srand(seed);
  const int n = *data->GetNTaxa();
  const int nchrs = *data->GetNChrs();
  if (unordered_only)
    for (int c = 2; c <= nchrs; ++c) data->SetChrType(c, 0);
  data->SetChrType(1, 4);
  for (int t = 1; t <= n; ++t) {
    const int fa = std::rand() % 9;
    data->SetMatrix(t, 1, state_set::Span(fa, fa + std::rand() % 3));
    data->SetPolymorph(t, 1, false);
  }
  data->SetChrWeight(1, 1.0f);
  data->MakeNStates();
  data->SetStratChr(1);
  data->has_strat = true;
  data->MakeStrat();
  for (int c = 2; c <= nchrs; ++c)
    if (std::rand() % 5 == 0) data->ExcludeChr(c);
}

struct Twins {
  std::unique_ptr<DATA> kept;
  std::unique_ptr<DATA> fresh;
  OwnedTree nodes;
  Twins(unsigned seed, int n, int nchrs, bool poly, bool whole)
      : kept(SeededData(seed, n, nchrs, poly, whole)),
        fresh(SeededData(seed, n, nchrs, poly, whole)),
        nodes(n) {
    std::srand(seed + 1);
    testsupport::MakeRandomTree(nodes, n);
  }
  // The same strata and exclusions on both matrices.
  void AddStrata(unsigned seed, bool unordered_only) {
    AddStrataAndExclusions(kept.get(), seed, unordered_only);
    AddStrataAndExclusions(fresh.get(), seed, unordered_only);
  }
};

TEST(FinalSetRefresh, LeavesWhatMakeFullFSLeavesAsMarksChange) {
  for (int rep = 0; rep < 48; ++rep) {
    const unsigned seed = 7000 + rep;
    const int n = 4 + rep % 23;
    const int nchrs = 3 + (rep * 7) % 25;
    const bool poly = rep % 3 == 1;
    const bool whole = rep % 4 != 3;
    Twins twins(seed, n, nchrs, poly, whole);
    DATA* kept = twins.kept.get();
    DATA* fresh = twins.fresh.get();
    NODE* nodes = twins.nodes;
    int count = n;

    ParsimonyClass updating;
    // The record packed (many characters to a word) for half the sets.
    updating.UsePackedFinalSets((rep / 4) % 2 == 0);
    ParsimonyClass plain;
    for (int step = 0; step < 40; ++step) {
      const int roll = std::rand() % 20;
      if (roll == 0) {
        SwapRandomNode(nodes, n);
      } else if (roll == 1) {
        updating.TotalDebt(GetRoot(nodes, &count), kept);
      } else if (roll == 2) {
        int c = 1 + std::rand() % nchrs;
        updating.GetFinalSet(GetRoot(nodes, &count), kept, &c);
      } else if (roll != 3) {
        // Roll 3 changes nothing: the update must find the rows current.
        FlipRandomTip(nodes, n);
      }
      updating.debt = 12.5f;
      updating.chr = 2;
      updating.RefreshFullFS(nodes, kept);
      EXPECT_EQ(updating.debt, 12.5f);
      EXPECT_EQ(updating.chr, 2);
      plain.MakeFullFS(nodes, fresh);
      ASSERT_EQ(Snapshot(kept), Snapshot(fresh))
          << "rep " << rep << " step " << step << " roll " << roll;
    }
  }
}

// The rows a record describes can be written by anyone: another scorer, a
// setter of a tip cell, or a pass of one character. The refresh must see
// every such write and still leave what MakeFullFS leaves.
TEST(FinalSetRefresh, SeesRowsWrittenByOthers) {
  for (int rep = 0; rep < 24; ++rep) {
    int n = 5 + rep % 17;
    const int nchrs = 4 + (rep * 5) % 19;
    Twins twins(9100 + rep, n, nchrs, rep % 3 == 2, true);
    DATA* kept = twins.kept.get();
    NODE* nodes = twins.nodes;
    ParsimonyClass updating;
    // The record packed (many characters to a word) for half the sets.
    updating.UsePackedFinalSets((rep / 4) % 2 == 0);
    ParsimonyClass other;
    ParsimonyClass plain;
    for (int step = 0; step < 30; ++step) {
      updating.RefreshFullFS(nodes, kept);
      const int roll = std::rand() % 4;
      if (roll == 0) {
        other.TotalDebt(GetRoot(nodes, &n), kept);
      } else if (roll == 1) {
        other.MakeFullFS(nodes, kept);
        FlipRandomTip(nodes, n);
        other.MakeFullFS(nodes, kept);
      } else if (roll == 2) {
        // A tip cell changes to another of the character's states.
        const int t = 1 + std::rand() % n;
        const int c = 1 + std::rand() % nchrs;
        const unsigned long long cell = 1ULL << (std::rand() % *kept->GetNStates(c));
        if (kept->GetPolymorph(t, c)) {
          kept->SetPolymorph(t, c, false);
          twins.fresh->SetPolymorph(t, c, false);
        }
        kept->SetMatrix(t, c, cell);
        twins.fresh->SetMatrix(t, c, cell);
      } else {
        int c = 1 + std::rand() % nchrs;
        other.GetFinalSet(GetRoot(nodes, &n), kept, &c);
      }
      updating.RefreshFullFS(nodes, kept);
      plain.MakeFullFS(nodes, twins.fresh.get());
      ASSERT_EQ(Snapshot(kept), Snapshot(twins.fresh.get()))
          << "rep " << rep << " step " << step << " roll " << roll;
    }
  }
}

// The debt of a complete assignment counted from the kept final sets (and,
// with KeepStratCharges, the kept strat charges) must be TotalDebt's to the
// bit and leave its node dates, whatever happened to the marks, the tree
// and the rows since the last refresh; and the refresh after it must still
// leave what MakeFullFS leaves.
TEST(FinalSetRefresh, DebtAfterRefreshIsTotalDebt) {
  for (int rep = 0; rep < 48; ++rep) {
    const int n = 4 + rep % 29;
    const int nchrs = 3 + (rep * 7) % 25;
    const bool poly = rep % 3 == 1;
    // Fractional weights, and whole weights that differ between
    // characters, take the whole pass; one weight for all the kept count.
    const int weights = rep % 4;
    Twins twins(8000 + rep, n, nchrs, poly, weights != 3);
    DATA* kept = twins.kept.get();
    DATA* fresh = twins.fresh.get();
    if (rep % 2 == 0) {
      const bool unordered_only = rep % 6 == 0 || rep % 6 == 2;
      twins.AddStrata(8500 + rep, unordered_only);
    }
    if (weights < 2)
      for (int c = 1; c <= nchrs; ++c) {
        kept->SetChrWeight(c, weights == 0 ? 1.0f : 3.0f);
        fresh->SetChrWeight(c, weights == 0 ? 1.0f : 3.0f);
      }
    NODE* nodes = twins.nodes;
    int count = n;
    std::srand(8900 + rep);
    ParsimonyClass updating;
    // The record packed (many characters to a word) for half the sets.
    updating.UsePackedFinalSets((rep / 4) % 2 == 0);
    ParsimonyClass plain;
    // Half the sets with strata take the strat debt from the kept charges.
    updating.KeepStratCharges((rep / 2) % 2 == 0);
    updating.RefreshFullFS(nodes, kept);
    for (int step = 0; step < 60; ++step) {
      const int roll = std::rand() % 24;
      if (roll == 0) {
        SwapRandomNode(nodes, n);
      } else if (roll == 1) {
        updating.TotalDebt(GetRoot(nodes, &count), kept);
      } else if (roll == 2) {
        updating.RefreshFullFS(nodes, kept);
      } else if (roll < 12) {
        FlipRandomTip(nodes, n);
      }
      // Otherwise twice in a row, nothing changed in between.
      NODE* root = GetRoot(nodes, &count);
      const float d = updating.TotalDebtAfterRefresh(nodes, root, kept);
      const float full = plain.TotalDebt(GetRoot(nodes, &count), fresh);
      ASSERT_EQ(std::memcmp(&d, &full, sizeof d), 0)
          << "rep " << rep << " step " << step << " roll " << roll << ": " << d << " against "
          << full;
      ASSERT_EQ(Dates(kept), Dates(fresh)) << "rep " << rep << " step " << step;
      if (std::rand() % 3 == 0) FlipRandomTip(nodes, n);
      if (std::rand() % 2 == 0) {
        updating.RefreshFullFS(nodes, kept);
        plain.MakeFullFS(nodes, fresh);
        ASSERT_EQ(Snapshot(kept), Snapshot(fresh)) << "rep " << rep << " step " << step;
      }
    }
  }
}

// A refresh told which tips' marks changed since the last one (one tip, or
// a list of tips of which some changed) must leave what MakeFullFS leaves,
// also when the rows were written in between (it must then see that) and
// after a debt counted from the kept sets; and a debt told the same must
// be TotalDebt's to the bit.
TEST(FinalSetRefresh, AfterSomeMarksLeavesWhatMakeFullFSLeaves) {
  for (int rep = 0; rep < 48; ++rep) {
    const int n = 4 + rep % 37;
    const int nchrs = 3 + (rep * 5) % 27;
    Twins twins(9700 + rep, n, nchrs, rep % 3 == 1, rep % 4 != 3);
    DATA* kept = twins.kept.get();
    DATA* fresh = twins.fresh.get();
    if (rep % 2 == 0) twins.AddStrata(9900 + rep, rep % 4 == 0);
    NODE* nodes = twins.nodes;
    int count = n;
    std::srand(9800 + rep);
    ParsimonyClass updating;
    // The record packed (many characters to a word) for half the sets.
    updating.UsePackedFinalSets((rep / 4) % 2 == 0);
    ParsimonyClass other;
    ParsimonyClass plain;
    updating.KeepStratCharges((rep / 2) % 2 == 0);
    updating.RefreshFullFS(nodes, kept);
    for (int step = 0; step < 80; ++step) {
      const int roll = std::rand() % 10;
      if (roll == 0) {
        other.TotalDebt(GetRoot(nodes, &count), kept);
      } else if (roll == 1) {
        updating.TotalDebtAfterRefresh(nodes, GetRoot(nodes, &count), kept);
      }
      // Tips named to the scorer, each flipped or not (a tip named but left
      // as it was is the walk's case of a tip it set and cleared again).
      std::vector<int> named;
      const int many = roll < 5 ? 1 : 1 + std::rand() % 5;
      for (int k = 0; k < many; ++k) {
        const int t = 1 + std::rand() % n;
        named.push_back(t);
        if (many == 1 || std::rand() % 2) FlipTip(nodes, t);
      }
      if (roll == 3 || roll == 4) {
        // A debt told the same, then a refresh told that nothing changed.
        const NODE* tip = roll == 3 ? &nodes[named[0]] : nullptr;
        if (roll == 4) updating.RefreshAfterMarkOf(nodes, kept, &nodes[named[0]]);
        const float d = updating.TotalDebtAfterMarkOf(nodes, GetRoot(nodes, &count), kept, tip);
        const float full = plain.TotalDebt(GetRoot(nodes, &count), fresh);
        ASSERT_EQ(std::memcmp(&d, &full, sizeof d), 0)
            << "rep " << rep << " step " << step << ": " << d << " against " << full;
        ASSERT_EQ(Dates(kept), Dates(fresh)) << "rep " << rep << " step " << step;
        EXPECT_TRUE(updating.KeptRecordDescribes(nodes) || !updating.FinalSetsKept(kept));
        named.clear();
      }
      updating.debt = 7.0f;
      if (named.size() == 1)
        updating.RefreshAfterMarkOf(nodes, kept, &nodes[named[0]]);
      else
        updating.RefreshAfterMarksOf(nodes, kept, named.data(), static_cast<int>(named.size()));
      EXPECT_EQ(updating.debt, 7.0f);
      EXPECT_TRUE(updating.KeptRecordDescribes(nodes));
      // The packed count of the tip estimate's characters that would cost
      // a change at a tip's parent, against the rows.
      const int t = 1 + std::rand() % n;
      const int parent = nodes[t].anc->index;
      int disjoint = 0;
      bool all_in_record = true;
      for (const ClassedChr& e : kept->Classes().Chosen(ChrChoice::kTipGain)) {
        const unsigned long long ts = *kept->GetMatrix(t, e.chr);
        disjoint += ts != 0ULL && (ts & *kept->GetMatrix(parent, e.chr)) == 0ULL;
        all_in_record = all_in_record && e.cls == ChrClass::kPlainUnordered &&
                        kept->Classes().Class(e.chr) == ChrClass::kPlainUnordered;
      }
      const int counted = updating.KeptDisjointAtParent(kept, t, parent);
      if ((rep / 4) % 2 == 0 && all_in_record) {
        ASSERT_GE(counted, 0) << "rep " << rep;
      }
      if (counted >= 0) {
        ASSERT_EQ(counted, disjoint) << "rep " << rep << " step " << step;
      }
      if (roll == 5 && kept->has_strat) {
        // The dates of the tree the record describes, as DateTree gives them.
        updating.DateKeptTree(GetRoot(nodes, &count), kept);
        plain.DateTree(GetRoot(nodes, &count), fresh);
        ASSERT_EQ(Dates(kept), Dates(fresh)) << "rep " << rep << " step " << step;
      }
      plain.MakeFullFS(nodes, fresh);
      ASSERT_EQ(Snapshot(kept), Snapshot(fresh))
          << "rep " << rep << " step " << step << " roll " << roll;
      if (roll == 2) {
        // A change of shape ends the chain: a whole refresh follows.
        SwapRandomNode(nodes, n);
        updating.RefreshFullFS(nodes, kept);
      }
    }
  }
}

// The record follows any change of the tree, not only of its marks:
// other rootings, other trees of the same taxa, with the rows written by
// other scorers in between (the record then puts its own sets back) and a
// tip's cell changed (then it must make everything afresh).
TEST(FinalSetRefresh, FollowsOtherRootingsAndTrees) {
  for (int rep = 0; rep < 48; ++rep) {
    int n = 4 + rep % 33;
    const int nchrs = 3 + (rep * 3) % 23;
    Twins twins(6100 + rep, n, nchrs, rep % 3 == 1, rep % 4 != 3);
    DATA* kept = twins.kept.get();
    DATA* fresh = twins.fresh.get();
    if (rep % 2 == 0) twins.AddStrata(6300 + rep, rep % 4 == 0);
    NODE* nodes = twins.nodes;
    int count = n;
    OwnedTree other_tree(n);
    std::srand(6200 + rep);
    testsupport::MakeRandomTree(other_tree.get(), n);
    ParsimonyClass updating;
    // The record packed (many characters to a word) for half the sets.
    updating.UsePackedFinalSets((rep / 4) % 2 == 0);
    updating.KeepStratCharges((rep / 2) % 2 == 0);
    ParsimonyClass other;
    ParsimonyClass plain;
    for (int step = 0; step < 60; ++step) {
      const int roll = std::rand() % 12;
      if (roll < 3) {
        Reroot(nodes, &nodes[1 + std::rand() % (2 * n - 2)], &count);
      } else if (roll == 3) {
        testsupport::MakeRandomTree(nodes, n);
      } else if (roll == 4) {
        SwapRandomNode(nodes, n);
      } else if (roll == 5) {
        other.MakeFullFS(other_tree.get(), kept);
      } else if (roll == 6) {
        other.TotalDebt(GetRoot(other_tree.get(), &count), kept);
      } else if (roll == 7) {
        const int t = 1 + std::rand() % n;
        const int c = 1 + std::rand() % nchrs;
        const unsigned long long cell = 1ULL << (std::rand() % *kept->GetNStates(c));
        kept->SetPolymorph(t, c, false);
        fresh->SetPolymorph(t, c, false);
        kept->SetMatrix(t, c, cell);
        fresh->SetMatrix(t, c, cell);
      }
      if (std::rand() % 2) FlipRandomTip(nodes, n);
      if (roll == 8) {
        const float d = updating.TotalDebtAfterRefresh(nodes, GetRoot(nodes, &count), kept);
        const float full = plain.TotalDebt(GetRoot(nodes, &count), fresh);
        ASSERT_EQ(std::memcmp(&d, &full, sizeof d), 0) << "rep " << rep << " step " << step;
        ASSERT_EQ(Dates(kept), Dates(fresh)) << "rep " << rep << " step " << step;
      }
      updating.RefreshFullFS(nodes, kept);
      plain.MakeFullFS(nodes, fresh);
      ASSERT_EQ(Snapshot(kept), Snapshot(fresh))
          << "rep " << rep << " step " << step << " roll " << roll;
    }
  }
}

}  // namespace
