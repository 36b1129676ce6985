// Writes the pictures of hand-made trees with clade support into a folder,
// for check_support_picture.py to render and look at: the writers the run
// uses (ShowSupportOnPicture, ShowSupportOnPanel, WritePanelsSvg) on trees
// whose support no search has to make.
//
// Usage: support_pictures FOLDER
//   support_tree.svg       a dated tree with an ancestor, bootstrap values
//   support_decay.svg      the same tree as a cladogram, fractional decay
//   support_consensus.svg  strict and majority-rule panels, jackknife values
//                          and ancestor shares

#include <iostream>
#include <string>
#include <vector>

#include "analysis/CladeSupport.h"
#include "output/StratLayout.h"
#include "output/SupportLabels.h"
#include "output/SvgWriter.h"
#include "tree/GeneralTree.h"

namespace {

const std::vector<std::string> kNames = {
    "", "Basalia_prima", "Ancestrix", "Sinistra", "Dextra_longa", "Media", "Ultima_nova"};
// First and last intervals of the six taxa.
const std::vector<int> kFirst{-1, 0, 1, 2, 3, 2, 4}, kLast{-1, 1, 3, 3, 4, 2, 5};

// (Basalia, (Ancestrix -> ((Sinistra, Dextra), (Media, Ultima)))): nodes 0
// the root, 1 Basalia, 2 Ancestrix's node, 3 its descendant clade, 4 and 5
// its two clades, 6..9 their tips.
GeneralTree SixTaxa() {
  GeneralTree tree;
  tree.nodes.resize(10);
  tree.nodes[0].children = {1, 2};
  tree.nodes[1].taxon = 1;
  tree.nodes[2].taxon = 2;
  tree.nodes[2].children = {3};
  tree.nodes[3].children = {4, 5};
  tree.nodes[4].children = {6, 7};
  tree.nodes[5].children = {8, 9};
  tree.nodes[6].taxon = 3;
  tree.nodes[7].taxon = 4;
  tree.nodes[8].taxon = 5;
  tree.nodes[9].taxon = 6;
  return tree;
}

CladeSupport Support(CladeSupport::Kind kind) {
  CladeSupport s;
  s.kind = kind;
  s.replicates = kind == CladeSupport::Kind::kDecay ? 0 : 200;
  if (kind == CladeSupport::Kind::kDecay) {
    s.clades = {{{2, 3, 4, 5, 6}, 3}, {{3, 4, 5, 6}, 1.5}, {{3, 4}, 0.25}, {{5, 6}, 12.75}};
  } else {
    s.clades = {{{2, 3, 4, 5, 6}, 100}, {{3, 4, 5, 6}, 57.5}, {{3, 4}, 88}, {{5, 6}, 9}};
    s.ancestor_percent = {0, 0, 41, 0, 0, 3.5, 0};
  }
  return s;
}

bool Write(const std::string& path, std::vector<SvgPanel>& panels, const SvgPicture& picture) {
  return WritePanelsSvg(panels, picture, path.c_str());
}

SvgPicture Picture(const std::string& subtitle) {
  SvgPicture picture;
  picture.title = "support.nex";
  picture.subtitle = subtitle;
  picture.labels = kNames;
  return picture;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: support_pictures FOLDER\n";
    return 2;
  }
  const std::string folder = argv[1];
  bool ok = true;

  GeneralTree dated = SixTaxa();
  DateFromTaxa(dated, kFirst);
  const StratLayout timed = LayOutTree(dated, kFirst, kLast, true);
  {
    SvgPicture picture = Picture("Tree 1 of 1: total debt 9");
    std::vector<SvgPanel> panels{{&timed}};
    const CladeSupport s = Support(CladeSupport::Kind::kBootstrap);
    ShowSupportOnPicture(s, false, picture);
    ShowSupportOnPanel(s, dated, panels.front());
    ok = Write(folder + "/support_tree.svg", panels, picture) && ok;
  }
  {
    const GeneralTree plain = SixTaxa();
    const StratLayout cladogram = LayOutTree(plain, kFirst, kLast, false);
    SvgPicture picture = Picture("Tree 1 of 1: total debt 9");
    std::vector<SvgPanel> panels{{&cladogram}};
    const CladeSupport s = Support(CladeSupport::Kind::kDecay);
    ShowSupportOnPicture(s, false, picture);
    ShowSupportOnPanel(s, plain, panels.front());
    ok = Write(folder + "/support_decay.svg", panels, picture) && ok;
  }
  {
    // The strict consensus (Basalia, Ancestrix, (Sinistra, Dextra), Media,
    // Ultima) and the majority-rule one with the ancestor as a tip:
    // (Basalia, (Ancestrix, ((Sinistra, Dextra)67, (Media, Ultima)67)67)).
    GeneralTree strict, majority;
    strict.nodes.resize(8);
    strict.nodes[0].children = {1, 2, 3, 6, 7};
    strict.nodes[3].children = {4, 5};
    const int strict_taxa[] = {0, 1, 2, 0, 3, 4, 5, 6};
    for (int n = 1; n < 8; ++n) strict.nodes[static_cast<std::size_t>(n)].taxon = strict_taxa[n];
    majority.nodes.resize(11);
    majority.nodes[0].children = {1, 2};
    majority.nodes[2].children = {3, 4};
    majority.nodes[4].children = {5, 6};
    majority.nodes[5].children = {7, 8};
    majority.nodes[6].children = {9, 10};
    const int majority_taxa[] = {0, 1, 0, 2, 0, 0, 0, 3, 4, 5, 6};
    for (int n = 1; n < 11; ++n) {
      majority.nodes[static_cast<std::size_t>(n)].taxon = majority_taxa[n];
      if (!majority.nodes[static_cast<std::size_t>(n)].children.empty())
        majority.nodes[static_cast<std::size_t>(n)].support = 67;
    }
    DateFromTaxa(strict, kFirst);
    DateFromTaxa(majority, kFirst);
    const StratLayout a = LayOutTree(strict, kFirst, kLast, true);
    const StratLayout b = LayOutTree(majority, kFirst, kLast, true);
    SvgPicture picture = Picture("Strict and majority-rule consensus of 3 trees");
    picture.ancestor_percent = {-1, -1, 33, -1, -1, -1, -1};
    std::vector<SvgPanel> panels{
        {&a, "Strict consensus"},
        {&b, "Majority-rule consensus (clades in more than half of the trees)", true}};
    CladeSupport s = Support(CladeSupport::Kind::kJackknife);
    s.clades.push_back({{2, 3, 4, 5, 6}, 74});
    s.clades.erase(s.clades.begin());
    ShowSupportOnPicture(s, true, picture);
    ShowSupportOnPanel(s, strict, panels.front());
    ShowSupportOnPanel(s, majority, panels.back());
    ok = Write(folder + "/support_consensus.svg", panels, picture) && ok;
  }
  return ok ? 0 : 1;
}
