// The layout of the stratigraphic tree picture, in numbers: where bars,
// branches, ghost lineages and labels go, checked against the debts the
// scoring charges for the same tree.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "data/DATA.h"
#include "output/StratLayout.h"
#include "output/SvgWriter.h"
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

// Intervals of ghost lineage drawn on one row (dashed, and as long as they
// are drawn at least: a ghost of n intervals spans n interval starts).
double GhostOnRow(const StratLayout& layout, double y) {
  double sum = 0;
  for (const auto& l : layout.lines) {
    if (l.ghost && l.y0 == y && l.y1 == y) {
      sum += l.debt;
      EXPECT_GE(l.x1 - l.x0, l.debt);
    }
  }
  return sum;
}

// The interval that holds x.
int IntervalOf(const StratLayout& L, double x) {
  int i = L.first_interval;
  while (i + 1 < L.first_interval + static_cast<int>(L.interval_x.size()) - 1 &&
         L.IntervalStart(i + 1) <= x)
    ++i;
  return i;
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
  // Intervals 0..4 on the axis; the two nodes dated 0 stand one after the
  // other in the node zone of interval 0, so it is wider than the others.
  EXPECT_EQ(L.first_interval, 0);
  ASSERT_EQ(L.interval_x.size(), 6u);
  EXPECT_DOUBLE_EQ(L.IntervalStart(1) - L.IntervalStart(0), 1 + 2 * kNodeSlot);
  for (int i = 1; i <= 4; ++i) EXPECT_DOUBLE_EQ(L.IntervalStart(i + 1) - L.IntervalStart(i), 1);
  // Bars begin in their first interval, after its node zone, and end with
  // their last.
  EXPECT_DOUBLE_EQ(a->x0, L.IntervalStart(0) + 2 * kNodeSlot);
  EXPECT_DOUBLE_EQ(a->x1, L.IntervalStart(2));
  EXPECT_DOUBLE_EQ(b->x0, L.IntervalStart(3));
  EXPECT_DOUBLE_EQ(b->x1, L.IntervalStart(5));
  EXPECT_DOUBLE_EQ(c->x0, L.IntervalStart(1));
  EXPECT_DOUBLE_EQ(c->x1, L.IntervalStart(3));
  EXPECT_LT(a->x0, c->x0);  // the oldest taxon's bar starts first
  EXPECT_DOUBLE_EQ(GhostOnRow(L, a->y), 0);
  EXPECT_DOUBLE_EQ(GhostOnRow(L, b->y), 3);
  EXPECT_DOUBLE_EQ(GhostOnRow(L, c->y), 1);
  EXPECT_DOUBLE_EQ(GhostLength(L), 4);
  EXPECT_EQ(L.x_min, 0);
  EXPECT_DOUBLE_EQ(L.x_max, L.IntervalStart(5));
  // The two splits: the root first, then its child, at distinct x.
  ASSERT_EQ(L.marks.size(), 2u);
  EXPECT_LT(L.marks[0].x, L.marks[1].x);
  EXPECT_LT(L.marks[1].x, a->x0);
  // Each label starts where its taxon's bar ends, on the bar's row.
  for (const auto& label : L.labels) {
    const auto* bar = BarOf(L, label.taxon);
    ASSERT_TRUE(bar);
    EXPECT_EQ(label.x, bar->x1);
    EXPECT_EQ(label.y, bar->y);
  }
}

// The four-taxon case of an ancestor whose descendant begins in the
// ancestor's own first interval, on (B, ((Anc*, Desc), C)): the descendant
// leaves the ancestor's bar by a connector inside the bar, at an x of its
// own, never on the vertical line of the split that joins the ancestor to C.
TEST(StratLayout, AncestryInTheAncestorsFirstIntervalIsNoSplit) {
  auto data = MakeData({"0{01}", "0{12}", "0{13}", "02"}, {0, kStrat}, 2);
  TestTree tree(4, "(1,((2*,3),4))");
  const Drawn d = Draw(data.get(), tree);
  const StratLayout& L = d.layout;
  EXPECT_DOUBLE_EQ(GhostLength(L), d.strat_debt);
  const auto* anc = BarOf(L, 2);
  const auto* desc = BarOf(L, 3);
  ASSERT_TRUE(anc && desc);
  ASSERT_TRUE(anc->ancestor);
  std::vector<const StratLayout::Line*> connectors;
  for (const auto& l : L.lines)
    if (l.kind == StratLayout::Kind::kConnector) connectors.push_back(&l);
  ASSERT_EQ(connectors.size(), 1u);
  const StratLayout::Line& c = *connectors[0];
  EXPECT_EQ(c.x0, c.x1);
  EXPECT_EQ(std::min(c.y0, c.y1), anc->y);
  EXPECT_EQ(std::max(c.y0, c.y1), desc->y);
  // Inside the ancestor's bar, in its first interval, where the
  // descendant's bar begins or before.
  EXPECT_GT(c.x0, anc->x0);
  EXPECT_LT(c.x0, anc->x1);
  EXPECT_EQ(IntervalOf(L, c.x0), 1);
  EXPECT_LE(c.x0, desc->x0);
  // Every node mark (two splits, one ancestry) on a vertical line of its own.
  ASSERT_EQ(L.marks.size(), 3u);
  std::set<double> xs;
  for (const auto& m : L.marks) xs.insert(m.x);
  EXPECT_EQ(xs.size(), L.marks.size());
  int ancestries = 0;
  for (const auto& m : L.marks) ancestries += m.ancestry ? 1 : 0;
  EXPECT_EQ(ancestries, 1);
  // And no split line is drawn at the connector's x.
  for (const auto& l : L.lines) {
    if (l.kind == StratLayout::Kind::kSplit) {
      EXPECT_NE(l.x0, c.x0);
    }
  }
}

// Six taxa first found in one interval on a ladder: five splits of one
// date, at five distinct x inside that interval, in the order of descent.
TEST(StratLayout, SplitsOfOneDateStandApart) {
  auto data = MakeData({"03", "03", "03", "03", "03", "03"}, {0, kStrat}, 2);
  TestTree tree(6, "(((((1,2),3),4),5),6)");
  const Drawn d = Draw(data.get(), tree);
  const StratLayout& L = d.layout;
  ASSERT_EQ(L.marks.size(), 5u);
  std::set<double> xs;
  for (const auto& m : L.marks) {
    xs.insert(m.x);
    EXPECT_EQ(IntervalOf(L, m.x), 3);
    EXPECT_LT(m.x, L.bars.front().x0);
  }
  EXPECT_EQ(xs.size(), 5u);
  // The root stands first; each split right of the split it descends from
  // (the marks come in pre-order, and the ladder descends on one side).
  for (std::size_t k = 1; k < L.marks.size(); ++k) EXPECT_LT(L.marks[k - 1].x, L.marks[k].x);
  // All bars begin at one x: the end of the node zone.
  for (const auto& b : L.bars) EXPECT_DOUBLE_EQ(b.x0, L.bars.front().x0);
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
    EXPECT_EQ(IntervalOf(d.layout, anc->x0), 1);
    EXPECT_DOUBLE_EQ(anc->x1, d.layout.IntervalStart(3));
    EXPECT_EQ(d.layout.rows, 2);  // the ancestor has a row of its own
  }
}

bool Overlap(const SvgBox& a, const SvgBox& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// What a reader must be able to rely on in any picture: bars in their
// intervals, no two vertical lines on top of each other, and no label on
// another label, a bar, a line or a mark, nor past the picture's edge
// (checked in pixels of the picture's geometry).
void ExpectReadable(const StratLayout& L, const std::vector<int>& fa, const std::vector<int>& la,
                    int round) {
  for (const auto& b : L.bars) {
    EXPECT_EQ(IntervalOf(L, b.x0), fa[static_cast<std::size_t>(b.taxon)]) << "round " << round;
    EXPECT_DOUBLE_EQ(b.x1, L.IntervalStart(la[static_cast<std::size_t>(b.taxon)] + 1));
  }
  for (std::size_t i = 0; i < L.lines.size(); ++i) {
    for (std::size_t j = i + 1; j < L.lines.size(); ++j) {
      const auto& p = L.lines[i];
      const auto& q = L.lines[j];
      if (p.x0 != p.x1 || q.x0 != q.x1 || p.x0 != q.x0) continue;
      const double lo = std::max(std::min(p.y0, p.y1), std::min(q.y0, q.y1));
      const double hi = std::min(std::max(p.y0, p.y1), std::max(q.y0, q.y1));
      EXPECT_LE(hi, lo) << "two vertical lines on one another, round " << round;
    }
  }
  SvgPicture picture;
  picture.title = "random.nex";
  picture.labels.push_back("");
  for (int t = 1; t <= L.rows; ++t)
    picture.labels.push_back(std::string(1 + std::rand() % 30, t % 2 ? 'm' : 'W') + "_x");
  const SvgGeometry g = MeasurePicture(L, picture);
  std::vector<SvgBox> drawn;
  for (const auto& b : L.bars)
    drawn.push_back({g.X(L, b.x0), g.Y(b.y) - 4, g.X(L, b.x1), g.Y(b.y) + 4});
  for (const auto& l : L.lines) {
    drawn.push_back({std::min(g.X(L, l.x0), g.X(L, l.x1)) - 1, std::min(g.Y(l.y0), g.Y(l.y1)) - 1,
                     std::max(g.X(L, l.x0), g.X(L, l.x1)) + 1, std::max(g.Y(l.y0), g.Y(l.y1)) + 1});
  }
  for (const auto& m : L.marks)
    drawn.push_back({g.X(L, m.x) - 4, g.Y(m.y) - 4, g.X(L, m.x) + 4, g.Y(m.y) + 4});
  for (std::size_t i = 0; i < L.labels.size(); ++i) {
    const SvgBox box = LabelBox(L, picture, g, L.labels[i]);
    EXPECT_LE(box.x1, g.width) << "round " << round;
    for (const SvgBox& other : drawn) EXPECT_FALSE(Overlap(box, other)) << "round " << round;
    for (std::size_t j = i + 1; j < L.labels.size(); ++j)
      EXPECT_FALSE(Overlap(box, LabelBox(L, picture, g, L.labels[j]))) << "round " << round;
  }
}

// Every tree, every assignment of ancestors, undated taxa among them: the
// ghost lineages drawn add up to the strat debt, and the picture is readable.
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
    std::vector<int> fa(1, -1), la(1, -1);
    for (int t = 1; t <= n; ++t) {
      fa.push_back(*data->GetFInt(t));
      la.push_back(*data->GetLInt(t));
    }
    ExpectReadable(d.layout, fa, la, round);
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
  // Rows with the smaller clade first: 4, 1, 2, 3.
  for (const auto& label : L.labels) EXPECT_EQ(label.y, label.taxon % 4);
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
