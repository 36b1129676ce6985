// Clade support on the picture: which clade gets which label, and where the
// labels go on a hand-made tree (left of the node they belong to, clear of
// every name and bar).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/CladeSupport.h"
#include "output/StratLayout.h"
#include "output/SupportLabels.h"
#include "output/SvgWriter.h"
#include "tree/GeneralTree.h"

namespace {

bool Overlap(const SvgBox& a, const SvgBox& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// (Basal, Anc -> (Left, Right)): taxon 2 the ancestor of the clade (3,4).
// Nodes: 0 the root, 1 Basal, 2 Anc's node, 3 the split of (3,4), 4 and 5
// the tips. Anc's node holds the clade {2,3,4}, the split {3,4}.
GeneralTree AncestorTree() {
  GeneralTree tree;
  tree.nodes.resize(6);
  tree.nodes[0].children = {1, 2};
  tree.nodes[1].taxon = 1;
  tree.nodes[2].taxon = 2;
  tree.nodes[2].children = {3};
  tree.nodes[3].children = {4, 5};
  tree.nodes[4].taxon = 3;
  tree.nodes[5].taxon = 4;
  return tree;
}

CladeSupport Bootstrap() {
  CladeSupport s;
  s.kind = CladeSupport::Kind::kBootstrap;
  s.replicates = 100;
  s.clades = {{{2, 3, 4}, 87.4}, {{3, 4}, 45.5}, {{1, 2}, 12}};
  return s;
}

TEST(SupportLabels, ValuesAsPrinted) {
  using K = CladeSupport::Kind;
  const struct {
    K kind;
    double value;
    const char* text;
  } cases[] = {
      {K::kBootstrap, 87.4, "87"}, {K::kBootstrap, 87.5, "88"},  {K::kJackknife, 100, "100"},
      {K::kJackknife, 0.2, "0"},   {K::kDecay, 2, "2"},          {K::kDecay, 1.5, "1.5"},
      {K::kDecay, 0.25, "0.25"},   {K::kDecay, 4.0 / 3, "1.33"}, {K::kDecay, -0.001, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(SupportText(c.kind, c.value), c.text) << c.value;
}

// The clade of an ancestor's node holds the ancestor; a clade the support
// does not hold is unlabelled after a resampling and 0 for a decay; the
// root and the tips never have a label.
TEST(SupportLabels, EachNodeGetsItsCladesValue) {
  const GeneralTree tree = AncestorTree();
  const std::vector<std::vector<int>> clades = NodeClades(tree);
  EXPECT_EQ(clades[0], (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(clades[2], (std::vector<int>{2, 3, 4}));
  EXPECT_EQ(clades[3], (std::vector<int>{3, 4}));
  CladeSupport support = Bootstrap();
  EXPECT_EQ(SupportTexts(tree, support), (std::vector<std::string>{"", "", "87", "46", "", ""}));
  support.clades.erase(support.clades.begin());
  EXPECT_EQ(SupportTexts(tree, support), (std::vector<std::string>{"", "", "", "46", "", ""}));
  support.kind = CladeSupport::Kind::kDecay;
  support.clades = {{{3, 4}, 2.5}};
  EXPECT_EQ(SupportTexts(tree, support), (std::vector<std::string>{"", "", "0", "2.5", "", ""}));
}

// On the drawing, dated and as a cladogram: the split's label ends left of
// its line, above (or below) the branch that comes in; the ancestor's left
// of its bar (its name, undated); no label touches a name or a bar, or
// leaves the picture.
TEST(SupportLabels, PlacedLeftOfTheirNodesAndClearOfNamesAndBars) {
  const GeneralTree plain = AncestorTree();
  const std::vector<int> fa{-1, 0, 1, 2, 3}, la{-1, 1, 2, 3, 3};
  GeneralTree dated = plain;
  DateFromTaxa(dated, fa);
  CladeSupport support = Bootstrap();
  support.clades[0].value = 100;
  for (bool timed : {true, false}) {
    for (bool below : {false, true}) {
      SCOPED_TRACE(std::string(timed ? "dated" : "cladogram") + (below ? ", below" : ""));
      const GeneralTree& tree = timed ? dated : plain;
      const StratLayout layout = LayOutTree(tree, fa, la, timed);
      SvgPicture picture;
      picture.labels = {"", "Basal", "Anc", "Left", "Right"};
      const std::vector<SvgSupportLabel> labels =
          PlaceSupportLabels(tree, layout, SupportTexts(tree, support), below);
      ASSERT_EQ(labels.size(), 2u);
      const SvgGeometry g = MeasurePicture(layout, picture);
      for (const SvgSupportLabel& label : labels) {
        SCOPED_TRACE("node " + std::to_string(label.node));
        const SvgBox box = SupportLabelBox(layout, g, label);
        // Just left of its point, on the side of the line it was given.
        EXPECT_LE(box.x1, g.X(layout, label.x));
        EXPECT_GT(box.x1, g.X(layout, label.x) - 4);
        if (below) {
          EXPECT_GT(box.y0, g.Y(label.y));
        } else {
          EXPECT_LT(box.y1, g.Y(label.y));
        }
        EXPECT_GE(box.x0, 0);
        EXPECT_LE(box.x1, g.width);
        for (const StratLayout::Label& name : layout.labels)
          EXPECT_FALSE(Overlap(box, LabelBox(layout, picture, g, name))) << "name " << name.taxon;
        for (const StratLayout::Bar& bar : layout.bars) {
          const SvgBox b{g.X(layout, bar.x0), g.Y(bar.y) - 4, g.X(layout, bar.x1), g.Y(bar.y) + 4};
          EXPECT_FALSE(Overlap(box, b)) << "bar " << bar.taxon;
        }
      }
      // The split's label at its split, the ancestor's where it begins.
      const SvgSupportLabel& split = labels[0].node == 3 ? labels[0] : labels[1];
      const SvgSupportLabel& ancestor = labels[0].node == 2 ? labels[0] : labels[1];
      EXPECT_EQ(split.text, "46");
      EXPECT_EQ(ancestor.text, "100");
      bool at_split = false;
      for (const StratLayout::Mark& m : layout.marks)
        at_split |= !m.ancestry && m.node == 3 && m.x == split.x && m.y == split.y;
      EXPECT_TRUE(at_split);
      for (const StratLayout::Label& name : layout.labels) {
        if (name.taxon == 2) {
          EXPECT_LT(ancestor.x, name.x + 1e-9);
        }
      }
    }
  }
}

// The picture says what the labels are: the legend and the caption name
// the support, the labels are drawn, and the consensus names how often a
// taxon stood as an ancestor in the pseudo-replicate trees.
TEST(SupportLabels, LegendCaptionAndAncestorShares) {
  const GeneralTree tree = AncestorTree();
  const std::vector<int> fa{-1, 0, 1, 2, 3}, la{-1, 1, 2, 3, 3};
  GeneralTree dated = tree;
  DateFromTaxa(dated, fa);
  const StratLayout layout = LayOutTree(dated, fa, la, true);
  CladeSupport support = Bootstrap();
  support.ancestor_percent = {0, 0, 62.5, 0, 4};
  SvgPicture picture;
  picture.labels = {"", "Basal", "Anc", "Left", "Right"};
  picture.ancestor_percent = {-1, -1, 50, -1, -1};
  std::vector<SvgPanel> panels{{&layout}};
  ShowSupportOnPicture(support, true, picture);
  ShowSupportOnPanel(support, dated, panels.front());
  const std::string svg = PanelsSvg(panels, picture);
  EXPECT_NE(svg.find("bootstrap support: % of 100 pseudo-replicates with the clade"),
            std::string::npos);
  EXPECT_NE(svg.find("Clade support by the bootstrap (100 pseudo-replicates, characters drawn "
                     "with replacement, strata kept): the percentage of pseudo-replicate trees "
                     "with the clade; 12 to 87."),
            std::string::npos);
  EXPECT_NE(svg.find("id=\"support-2\""), std::string::npos);
  EXPECT_NE(svg.find(">87</text>"), std::string::npos);
  EXPECT_NE(svg.find(">46</text>"), std::string::npos);
  EXPECT_NE(svg.find(" (ancestor in 50% of trees, 63% of bootstrap trees)"), std::string::npos);
  EXPECT_NE(svg.find(" (ancestor in 4% of bootstrap trees)"), std::string::npos);
  // Decay: its own legend, no ancestor shares.
  SvgPicture decay_picture;
  decay_picture.labels = picture.labels;
  CladeSupport decay;
  decay.kind = CladeSupport::Kind::kDecay;
  decay.clades = {{{3, 4}, 1.5}};
  ShowSupportOnPicture(decay, true, decay_picture);
  std::vector<SvgPanel> decay_panels{{&layout}};
  ShowSupportOnPanel(decay, dated, decay_panels.front());
  const std::string decay_svg = PanelsSvg(decay_panels, decay_picture);
  EXPECT_NE(decay_svg.find("decay support: the extra debt of the best tree without the clade"),
            std::string::npos);
  EXPECT_NE(decay_svg.find(">1.5</text>"), std::string::npos);
  EXPECT_EQ(decay_svg.find("bootstrap trees"), std::string::npos);
}

}  // namespace
