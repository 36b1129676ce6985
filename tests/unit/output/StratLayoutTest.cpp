// The layout of the stratigraphic tree picture, in numbers: where bars,
// branches, ghost lineages and labels go, checked against the debts the
// scoring charges for the same tree.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "data/DATA.h"
#include "output/StratLayout.h"
#include "scoring/ParsimonyClass.h"
#include "tests/support/MatrixRows.h"
#include "tests/support/RandomTree.h"
#include "tests/support/TestTree.h"
#include "tree/GeneralTree.h"
#include "tree/NODE.h"
#include "tree/TreeStore.h"

using testsupport::MakeData;
using testsupport::TestTree;

namespace {

const int kStrat = 4;  // type code of the stratigraphic character

// The layout the picture of a test tree gets, dated by the scoring.
struct Drawn {
  StratLayout layout;
  float strat_debt = 0;
};

Drawn Draw(DATA* data, TestTree& tree) {
  ParsimonyClass parsimony;
  Drawn d;
  d.strat_debt = parsimony.GetStratDebt(tree.root(), data);
  const GeneralTree plot = TreeFromArray(tree.nodes, data->GetNTaxa(), data->GetFInt(0));
  std::vector<int> fa(1, -1), la(1, -1);
  for (int t = 1; t <= tree.n; ++t) {
    fa.push_back(*data->GetFInt(t));
    la.push_back(*data->GetLInt(t));
  }
  d.layout = LayOutTree(plot, fa, la, true);
  return d;
}

const StratLayout::Bar* BarOf(const StratLayout& layout, int taxon) {
  for (const auto& b : layout.bars)
    if (b.taxon == taxon) return &b;
  return nullptr;
}

// Ghost length drawn on one row.
double GhostOnRow(const StratLayout& layout, double y) {
  double sum = 0;
  for (const auto& l : layout.lines)
    if (l.ghost && l.y0 == y && l.y1 == y) sum += l.x1 - l.x0;
  return sum;
}

TEST(StratLayout, ThreeTaxaBarsGhostsAndLabels) {
  // A in 0-1, B in 3-4, C in 1-2 on ((A,B),C): the node of A and B and the
  // root are dated 0; B needs 3 intervals of ghost lineage and C one.
  auto data = MakeData({"0{01}", "0{34}", "0{12}"}, {0, kStrat}, 2);
  TestTree tree(3, "((1,2),3)");
  const Drawn d = Draw(data.get(), tree);
  const StratLayout& L = d.layout;
  EXPECT_FLOAT_EQ(d.strat_debt, 4.0f);
  EXPECT_EQ(L.rows, 3);
  ASSERT_EQ(L.bars.size(), 3u);
  const auto* a = BarOf(L, 1);
  const auto* b = BarOf(L, 2);
  const auto* c = BarOf(L, 3);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->x0, 0);
  EXPECT_EQ(a->x1, 2);
  EXPECT_EQ(b->x0, 3);
  EXPECT_EQ(b->x1, 5);
  EXPECT_EQ(c->x0, 1);
  EXPECT_EQ(c->x1, 3);
  EXPECT_LT(a->x0, c->x0);  // the oldest taxon's bar starts first
  EXPECT_DOUBLE_EQ(GhostOnRow(L, a->y), 0);
  EXPECT_DOUBLE_EQ(GhostOnRow(L, b->y), 3);
  EXPECT_DOUBLE_EQ(GhostOnRow(L, c->y), 1);
  EXPECT_DOUBLE_EQ(GhostLength(L), 4);
  EXPECT_EQ(L.x_min, 0);
  EXPECT_EQ(L.x_max, 5);
  // Each label starts where its taxon's bar ends, on the bar's row.
  for (const auto& label : L.labels) {
    const auto* bar = BarOf(L, label.taxon);
    ASSERT_TRUE(bar);
    EXPECT_EQ(label.x, bar->x1);
    EXPECT_EQ(label.y, bar->y);
  }
}

// An ancestor with range 1..2 and a descendant first found in interval o:
// the ghost the picture draws is the debt the scoring charges.
TEST(StratLayout, AncestorBudsOffItsDescendant) {
  struct Case {
    const char* descendant_range;
    double ghost;
  } cases[] = {{"4", 1}, {"3", 0}, {"2", 0}, {"{01}", 1}, {"0", 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.descendant_range);
    auto data =
        MakeData({std::string("0{12}"), std::string("0") + k.descendant_range}, {0, kStrat}, 2);
    TestTree tree(2, "(1*,2)");
    const Drawn d = Draw(data.get(), tree);
    EXPECT_FLOAT_EQ(d.strat_debt, static_cast<float>(k.ghost));
    EXPECT_DOUBLE_EQ(GhostLength(d.layout), k.ghost);
    const auto* anc = BarOf(d.layout, 1);
    ASSERT_TRUE(anc);
    EXPECT_TRUE(anc->ancestor);
    EXPECT_EQ(anc->x0, 1);
    EXPECT_EQ(anc->x1, 3);
    EXPECT_EQ(d.layout.rows, 2);  // the ancestor has a row of its own
  }
}

// Every tree, every assignment of ancestors, undated taxa among them: the
// ghost lineages drawn add up to the strat debt.
TEST(StratLayout, GhostLengthIsTheStratDebtOnRandomTrees) {
  std::srand(20261224);
  for (int round = 0; round < 300; ++round) {
    const int n = 2 + std::rand() % 9;
    std::vector<std::string> rows;
    for (int t = 0; t < n; ++t) {
      const int f = std::rand() % 8;
      const int l = f + std::rand() % 3;
      std::string cell =
          (std::rand() % 9 == 0) ? "?" : "{" + std::to_string(f) + std::to_string(l) + "}";
      rows.push_back("0" + cell);
    }
    rows[0] = "00";  // one dated taxon at least
    auto data = MakeData(rows, {0, kStrat}, 2);
    TestTree tree(n, "(1,2)");
    testsupport::MakeRandomTree(tree.nodes, n);
    for (int t = 1; t <= n; ++t)
      if (std::rand() % 3 == 0 && !tree.nodes[t].sister->fixed) tree.nodes[t].fixed = true;
    const Drawn d = Draw(data.get(), tree);
    ASSERT_DOUBLE_EQ(GhostLength(d.layout), d.strat_debt) << "round " << round;
    // One row per taxon, every label on a row of its own.
    EXPECT_EQ(d.layout.rows, n);
    std::set<double> label_rows;
    for (const auto& label : d.layout.labels) label_rows.insert(label.y);
    EXPECT_EQ(label_rows.size(), static_cast<std::size_t>(n));
  }
}

TEST(StratLayout, WithoutDatesAnOrdinaryCladogram) {
  auto data = MakeData({"0", "1", "1", "0"});
  TestTree tree(4, "((1,(2,3)),4)");
  const GeneralTree plot = TreeFromArray(tree.nodes, data->GetNTaxa());
  const StratLayout L = LayOutTree(plot, {}, {}, false);
  EXPECT_FALSE(L.timed);
  EXPECT_TRUE(L.bars.empty());
  EXPECT_DOUBLE_EQ(GhostLength(L), 0);
  ASSERT_EQ(L.labels.size(), 4u);
  for (const auto& label : L.labels) EXPECT_EQ(label.x, 3);  // tips aligned at the deepest level
  // Rows in tree order: 1, 2, 3, 4.
  for (const auto& label : L.labels) EXPECT_EQ(label.y, label.taxon - 1);
}

TEST(StratLayout, ConsensusNodesDatedFromTheirTaxa) {
  GeneralTree star;
  star.nodes.resize(4);
  star.nodes[0].children = {1, 2, 3};
  for (int t = 1; t <= 3; ++t) star.nodes[static_cast<std::size_t>(t)].taxon = t;
  DateFromTaxa(star, {-1, 5, 2, 7});
  EXPECT_EQ(star.nodes[0].date, 2);
  const StratLayout L = LayOutTree(star, {-1, 5, 2, 7}, {-1, 5, 3, 7}, true);
  EXPECT_DOUBLE_EQ(GhostLength(L), 3 + 5);
}

}  // namespace
