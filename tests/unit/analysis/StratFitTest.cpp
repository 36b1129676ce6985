#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/StratFit.h"
#include "scoring/ParsimonyClass.h"
#include "tests/support/MatrixRows.h"
#include "tests/support/RandomTree.h"
#include "tests/support/TestTree.h"
#include "tree/TreeStore.h"

using testsupport::MakeData;
using testsupport::MakeRandomTree;
using testsupport::TestTree;

namespace {

const float kNone = StratFit::kUndefined;

void ExpectValue(float expected, float actual, const char* what) {
  if (std::isnan(expected))
    EXPECT_TRUE(std::isnan(actual)) << what << " = " << actual << ", undefined expected";
  else
    EXPECT_NEAR(actual, expected, 1e-6) << what;
}

void ExpectFit(const StratFit& expected, const StratFit& actual) {
  ExpectValue(expected.mig, actual.mig, "MIG");
  ExpectValue(expected.sci, actual.sci, "SCI");
  ExpectValue(expected.completeness, actual.completeness, "relative completeness");
  ExpectValue(expected.ger, actual.ger, "GER");
  ExpectValue(expected.msm, actual.msm, "MSM*");
}

// fa[t-1], la[t-1] for taxon t; fa < 0 undated.
struct FitCase {
  const char* what;
  std::vector<int> fa, la;
  const char* tree;
  float gmin, gmax, srl;
  StratFit ancestors, plain;  // {mig, sci, completeness, ger, msm}
};

void PrintTo(const FitCase& k, std::ostream* os) { *os << k.what; }

class StratFitKnown : public ::testing::TestWithParam<FitCase> {};

TEST_P(StratFitKnown, HandWorkedValues) {
  const FitCase& k = GetParam();
  const int n = static_cast<int>(k.fa.size());
  std::vector<int> fa(1, -1), la(1, -1);
  fa.insert(fa.end(), k.fa.begin(), k.fa.end());
  la.insert(la.end(), k.la.begin(), k.la.end());
  TestTree tree(n, k.tree);
  const TreeStratFit fit = StratigraphicFit(tree.nodes, n, fa.data(), la.data());
  ExpectValue(k.gmin, fit.gmin, "Gmin");
  ExpectValue(k.gmax, fit.gmax, "Gmax");
  ExpectValue(k.srl, fit.srl, "SRL");
  {
    SCOPED_TRACE("with ancestors");
    ExpectFit(k.ancestors, fit.ancestors);
  }
  {
    SCOPED_TRACE("without ancestors");
    ExpectFit(k.plain, fit.plain);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, StratFitKnown,
                         ::testing::Values(
                             // Taxa in order of appearance on a pectinate tree: MIG = Gmin = 3,
                             // Gmax = 0+1+2+3, every node consistent.
                             FitCase{"pectinate in order",
                                     {0, 1, 2, 3},
                                     {0, 1, 2, 3},
                                     "(1,(2,(3,4)))",
                                     3,
                                     6,
                                     4,
                                     {3, 1, 0.25f, 1, 1},
                                     {3, 1, 0.25f, 1, 1}},
                             // The reverse: every lineage diverges at interval 0 (MIG = Gmax),
                             // no node consistent.
                             FitCase{"pectinate reversed",
                                     {0, 1, 2, 3},
                                     {0, 1, 2, 3},
                                     "(4,(3,(2,1)))",
                                     3,
                                     6,
                                     4,
                                     {6, 0, -0.5f, 0, 0.5f},
                                     {6, 0, -0.5f, 0, 0.5f}},
                             // Taxon 1 (0..1) the ancestor of (2,3): its lineage reaches 1, so
                             // only interval 1..2 is a gap there (0 intervals between 1 and 2)
                             // against 2 for sister lineages. MIG below Gmin: GER above 1.
                             FitCase{"ancestor closes a gap",
                                     {0, 3, 2},
                                     {1, 3, 4},
                                     "((2,3),1*)",
                                     3,
                                     5,
                                     6,
                                     {1, 1, 5.0f / 6.0f, 2, 3},
                                     {3, 1, 0.5f, 1, 1}},
                             // Ancestor 1 found after its descendant 2: one interval of ghost
                             // range either way; the pair ancestor-descendant is a node of its
                             // own, and it is not consistent. Gmin = Gmax: GER undefined.
                             FitCase{"ancestor after its descendant",
                                     {1, 0, 0},
                                     {1, 0, 0},
                                     "((1*,2),3)",
                                     1,
                                     1,
                                     3,
                                     {1, 0.5f, 2.0f / 3.0f, kNone, 1},
                                     {1, 1, 2.0f / 3.0f, kNone, 1}},
                             // Undated taxon 2 is pruned: (1,(3,4)) remains, one node to test.
                             FitCase{"undated taxon left out",
                                     {0, -1, 2, 1},
                                     {0, -1, 2, 1},
                                     "((1,2),(3,4))",
                                     2,
                                     3,
                                     3,
                                     {2, 1, 1.0f / 3.0f, 1, 1},
                                     {2, 1, 1.0f / 3.0f, 1, 1}},
                             // An ancestor whose descendant is undated is an ordinary lineage:
                             // (2,(1,4)).
                             FitCase{"ancestor of an undated taxon",
                                     {0, 1, -1, 2},
                                     {0, 1, -1, 2},
                                     "((2*,3),(1,4))",
                                     2,
                                     3,
                                     3,
                                     {3, 0, 0, 0, 2.0f / 3.0f},
                                     {3, 0, 0, 0, 2.0f / 3.0f}},
                             // Undated 2 between ancestor 1 (3..3) and its descendant 3 (5..6):
                             // left out, 1 is the ancestor of 3 and one interval is a gap. (The
                             // strat debt dates (2,3) by the ancestor's first appearance and
                             // counts two.)
                             FitCase{"undated taxon below an ancestor",
                                     {3, -1, 5, 0},
                                     {3, -1, 6, 0},
                                     "(4,(1*,(2,3)))",
                                     5,
                                     8,
                                     4,
                                     {4, 1, 0, 4.0f / 3.0f, 1.25f},
                                     {5, 1, -0.25f, 1, 1}},
                             // A tree whose every taxon appears in one interval: no gap at all,
                             // MSM* 0/0 undefined, GER 0/0 undefined.
                             FitCase{"one interval",
                                     {2, 2, 2},
                                     {2, 2, 2},
                                     "((1,2),3)",
                                     0,
                                     0,
                                     3,
                                     {0, 1, 1, kNone, kNone},
                                     {0, 1, 1, kNone, kNone}},
                             FitCase{"no dated taxon",
                                     {-1, -1, -1},
                                     {-1, -1, -1},
                                     "((1,2),3)",
                                     kNone,
                                     kNone,
                                     kNone,
                                     {},
                                     {}}));

// The plain reading computed another way: clades as taxon sets read off the
// ancestor links, the ghost range of a node the difference of the oldest
// dated taxa of its two sides, the sister of a node the nearest other side
// above it that holds a dated taxon; Gmin as the sum of the steps between
// the sorted first appearances (strap's way).
struct Independent {
  double mig = 0, gmin = 0, gmax = 0, srl = 0;
  int nodes = 0, consistent = 0;
};

Independent PlainFitByCladeSets(NODE* tree, int n, const std::vector<int>& fa,
                                const std::vector<int>& la) {
  const int slots = 2 * n;
  // below[v][t]: taxon t is in the clade of node v.
  std::vector<std::vector<bool>> below(slots, std::vector<bool>(n + 1, false));
  for (int t = 1; t <= n; ++t)
    for (NODE* v = &tree[t]; v != nullptr; v = v->anc) below[v->index][t] = true;
  auto oldest = [&](int v) {
    int m = -1;
    for (int t = 1; t <= n; ++t)
      if (below[v][t] && fa[t] >= 0 && (m < 0 || fa[t] < m)) m = fa[t];
    return m;
  };
  Independent out;
  for (int v = n + 1; v < slots; ++v) {
    const NODE& node = tree[v];
    const int l = oldest(node.ldesc->index), r = oldest(node.rdesc->index);
    if (l < 0 || r < 0) continue;  // not a node once undated taxa are pruned
    out.mig += std::abs(l - r);
    for (const NODE* u = &node; u->anc != nullptr; u = u->anc) {
      const int s = oldest(u->sister->index);
      if (s < 0) continue;
      ++out.nodes;
      if (oldest(v) >= s) ++out.consistent;
      break;
    }
  }
  std::vector<int> firsts;
  for (int t = 1; t <= n; ++t)
    if (fa[t] >= 0) {
      firsts.push_back(fa[t]);
      out.srl += la[t] - fa[t] + 1;
    }
  std::sort(firsts.begin(), firsts.end());
  for (std::size_t i = 1; i < firsts.size(); ++i) out.gmin += firsts[i] - firsts[i - 1];
  for (int f : firsts) out.gmax += f - firsts[0];
  return out;
}

TEST(StratFit, PlainReadingAgreesWithCladeSetsOnRandomTrees) {
  std::srand(2811);
  for (int trial = 0; trial < 300; ++trial) {
    const int n = 3 + trial % 18;
    std::vector<int> fa(n + 1, -1), la(n + 1, -1);
    for (int t = 1; t <= n; ++t) {
      if (std::rand() % 6 == 0) continue;  // undated
      fa[t] = std::rand() % 7;
      la[t] = fa[t] + std::rand() % 3;
    }
    OwnedTree nodes(n);
    MakeRandomTree(nodes.get(), n);
    // Ancestor marks must not change the plain reading.
    for (int t = 1; t <= n; ++t)
      if (std::rand() % 3 == 0 && !nodes[t].sister->fixed) nodes[t].fixed = true;
    const TreeStratFit fit = StratigraphicFit(nodes.get(), n, fa.data(), la.data());
    const Independent want = PlainFitByCladeSets(nodes.get(), n, fa, la);
    SCOPED_TRACE("trial " + std::to_string(trial));
    if (want.srl == 0) {
      EXPECT_EQ(fit.dated, 0);
      EXPECT_TRUE(std::isnan(fit.plain.mig));
      continue;
    }
    EXPECT_FLOAT_EQ(fit.gmin, want.gmin);
    EXPECT_FLOAT_EQ(fit.gmax, want.gmax);
    EXPECT_FLOAT_EQ(fit.srl, want.srl);
    EXPECT_FLOAT_EQ(fit.plain.mig, want.mig);
    ExpectValue(want.nodes ? static_cast<float>(want.consistent) / want.nodes : kNone,
                fit.plain.sci, "SCI");
    ExpectValue(static_cast<float>(1 - want.mig / want.srl), fit.plain.completeness,
                "completeness");
    ExpectValue(want.gmax != want.gmin
                    ? static_cast<float>((want.gmax - want.mig) / (want.gmax - want.gmin))
                    : kNone,
                fit.plain.ger, "GER");
    ExpectValue(want.mig != 0 ? static_cast<float>(want.gmin / want.mig) : kNone, fit.plain.msm,
                "MSM*");
  }
}

// With ancestors and every taxon dated, MIG is what the strat debt counts
// (at weight 1). (With undated taxa the strat debt dates a node above one
// by its ancestor's date; the fit leaves them out instead, see the hand
// cases.)
TEST(StratFit, MigWithAncestorsIsTheStratDebt) {
  std::srand(1994);
  for (int trial = 0; trial < 200; ++trial) {
    int n = 3 + trial % 15;
    std::vector<std::string> rows;
    for (int t = 1; t <= n; ++t) {
      const int f = std::rand() % 6, l = f + std::rand() % 3;
      std::string cell = "{";
      for (int i = f; i <= l; ++i) cell += static_cast<char>('0' + i);
      rows.push_back(cell + "}");
    }
    auto data = MakeData(rows, {4}, 1);
    OwnedTree nodes(n);
    MakeRandomTree(nodes.get(), n);
    for (int t = 1; t <= n; ++t)
      if (std::rand() % 3 == 0 && !nodes[t].sister->fixed) nodes[t].fixed = true;
    ParsimonyClass pc;
    const float debt = pc.GetStratDebt(GetRoot(nodes.get(), &n), data.get());
    const TreeStratFit fit = StratigraphicFit(nodes.get(), data.get());
    SCOPED_TRACE("trial " + std::to_string(trial));
    EXPECT_EQ(fit.dated, n);
    EXPECT_FLOAT_EQ(fit.ancestors.mig, debt);
  }
}

TEST(StratFit, UndefinedWithoutAStratigraphicCharacter) {
  auto data = MakeData({"0", "1", "1"});
  TestTree tree(3, "((1,2),3)");
  const TreeStratFit fit = StratigraphicFit(tree.nodes, data.get());
  EXPECT_EQ(fit.dated, 0);
  EXPECT_TRUE(std::isnan(fit.ancestors.sci));
  EXPECT_TRUE(std::isnan(fit.plain.ger));
}

}  // namespace
