/*
 * Turns clade support into what a picture shows: a short text for each supported node, a position
 * for that text, a legend and a caption. The taxa below each node are gathered first, each clade
 * is looked up in the support, and the texts found are then matched with the marks, bars and names
 * of a finished layout. Node numbers tie these steps together, so the tree, the texts and the
 * layout must belong to one another. Percentages from pseudo-replicates and decay values take
 * different paths in the rounding, the wording and the treatment of clades not found.
 */
#include "output/SupportLabels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

bool Resampled(const CladeSupport& support) { return support.kind != CladeSupport::Kind::kDecay; }

const char* KindName(CladeSupport::Kind kind) {
  switch (kind) {
    case CladeSupport::Kind::kBootstrap:
      return "bootstrap";
    case CladeSupport::Kind::kJackknife:
      return "jackknife";
    default:
      return "decay";
  }
}

std::string Replicates(const CladeSupport& support) {
  return std::to_string(support.replicates) +
         (support.replicates == 1 ? " pseudo-replicate" : " pseudo-replicates");
}

}  // namespace

// Percentages are rounded to whole numbers, halves upwards: 86.5 gives 87. Decay values keep at
// most two decimals without trailing zeros: 2.50 gives "2.5" and 3.00 gives "3".
std::string SupportText(CladeSupport::Kind kind, double value) {
  if (kind != CladeSupport::Kind::kDecay)
    return std::to_string(static_cast<long long>(std::floor(value + 0.5)));
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  std::string text = buffer;
  while (!text.empty() && text.back() == '0') text.pop_back();
  // The decimal point is removed only after the zeros, as it is what stops them from being
  // stripped further: 10.00 becomes "10." and then "10", not "1". A tiny negative value arrives
  // here as "-0." and ends as "0".
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text == "-0" ? "0" : text;
}

std::vector<std::vector<int>> NodeClades(const GeneralTree& tree) {
  std::vector<std::vector<int>> clades(tree.nodes.size());
  // Children are numbered after their parents in every tree the program
  // makes, but a hand-made one need not be: walk in an order that has each
  // node after its parent, then gather backwards.
  std::vector<int> order{0};
  for (std::size_t k = 0; k < order.size() && !tree.nodes.empty(); ++k)
    for (int c : tree.nodes[static_cast<std::size_t>(order[k])].children)
      if (c > 0 && static_cast<std::size_t>(c) < tree.nodes.size()) order.push_back(c);
  // Backwards, each child's list is complete before its parent copies it. A node the walk did not
  // reach keeps an empty list.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const GeneralTree::Node& node = tree.nodes[static_cast<std::size_t>(*it)];
    std::vector<int>& clade = clades[static_cast<std::size_t>(*it)];
    // An internal node with a taxon is an ancestor and belongs to its own clade: ancestor 3 over
    // tips 1 and 2 gives {1, 2, 3}.
    if (node.taxon > 0) clade.push_back(node.taxon);
    for (int c : node.children) {
      if (c <= 0 || static_cast<std::size_t>(c) >= tree.nodes.size()) continue;
      const std::vector<int>& below = clades[static_cast<std::size_t>(c)];
      clade.insert(clade.end(), below.begin(), below.end());
    }
    // Sorting makes the list independent of the order of the children: {4} and {2, 3} give {2, 3,
    // 4} either way round.
    std::sort(clade.begin(), clade.end());
  }
  return clades;
}

// The result is indexed by node, and an empty text means no label. The root and the tips stay
// empty.
std::vector<std::string> SupportTexts(const GeneralTree& tree, const CladeSupport& support) {
  std::vector<std::string> texts(tree.nodes.size());
  const std::vector<std::vector<int>> clades = NodeClades(tree);
  for (std::size_t n = 1; n < tree.nodes.size(); ++n) {
    if (tree.IsTip(static_cast<int>(n))) continue;
    if (const CladeSupport::Clade* c = support.Find(clades[n])) {
      texts[n] = SupportText(support.kind, c->value);
    } else if (!Resampled(support)) {
      // A clade missing from the decay values shows "0", while one missing from the
      // pseudo-replicate clades stays without a label.
      texts[n] = "0";
    }
  }
  return texts;
}

std::vector<SvgSupportLabel> PlaceSupportLabels(const GeneralTree& tree, const StratLayout& layout,
                                                const std::vector<std::string>& texts, bool below) {
  std::vector<SvgSupportLabel> out;
  auto text_of = [&](int n) -> const std::string& {
    // The lambda returns a reference, so the empty text must outlive the call.
    static const std::string none;
    return n >= 0 && static_cast<std::size_t>(n) < texts.size() ? texts[static_cast<std::size_t>(n)]
                                                                : none;
  };
  for (const StratLayout::Mark& m : layout.marks) {
    // An ancestry mark carries the number of the descendant, not of the ancestor, so its text
    // would land on the wrong node. The layout gives split marks only to nodes without a taxon and
    // the loop below takes only nodes with one, so no node is labelled by both.
    if (m.ancestry || m.node <= 0 || text_of(m.node).empty()) continue;
    out.push_back({m.node, m.x, m.y, below, text_of(m.node)});
  }
  // An ancestor's node has no split: its label goes where its lineage
  // meets its bar, or its name when it has no bar.
  for (std::size_t n = 1; n < tree.nodes.size(); ++n) {
    const GeneralTree::Node& node = tree.nodes[n];
    if (node.taxon <= 0 || node.children.empty() || text_of(static_cast<int>(n)).empty()) continue;
    // A bar exists only for a dated taxon in a timed layout. In a cladogram, or for an ancestor
    // without a date, the search falls through to the name.
    auto bar = std::find_if(layout.bars.begin(), layout.bars.end(),
                            [&](const StratLayout::Bar& b) { return b.taxon == node.taxon; });
    if (bar != layout.bars.end()) {
      out.push_back({static_cast<int>(n), bar->x0, bar->y, below, text_of(static_cast<int>(n))});
      continue;
    }
    auto label = std::find_if(layout.labels.begin(), layout.labels.end(),
                              [&](const StratLayout::Label& l) { return l.taxon == node.taxon; });
    if (label != layout.labels.end())
      out.push_back({static_cast<int>(n), label->x, label->y, below, text_of(static_cast<int>(n))});
  }
  return out;
}

std::string SupportLegend(const CladeSupport& support) {
  switch (support.kind) {
    case CladeSupport::Kind::kBootstrap:
      return "bootstrap support: % of " + Replicates(support) + " with the clade";
    case CladeSupport::Kind::kJackknife:
      return "jackknife support: % of " + Replicates(support) + " with the clade";
    default:
      return "decay support: the extra debt of the best tree without the clade";
  }
}

std::string SupportCaption(const CladeSupport& support) {
  std::string text;
  if (Resampled(support)) {
    text = std::string("Clade support by the ") + KindName(support.kind) + " (" +
           Replicates(support) + ", characters ";
    text += support.kind == CladeSupport::Kind::kBootstrap ? "drawn with replacement"
                                                           : "each left out with probability 1/e";
    text += ", strata kept): the percentage of pseudo-replicate trees with the clade";
  } else {
    text =
        "Decay (Bremer) support: the least debt of a tree without the clade minus the best "
        "debt";
  }
  // The span of the values, so that the caption alone tells what to expect.
  if (!support.clades.empty()) {
    // The test above matters because both iterators are dereferenced. Values 52.4 and 99.6 add ";
    // 52 to 100", and a single clade gives the same number twice.
    auto span = std::minmax_element(support.clades.begin(), support.clades.end(),
                                    [](const CladeSupport::Clade& a, const CladeSupport::Clade& b) {
                                      return a.value < b.value;
                                    });
    text += "; " + SupportText(support.kind, span.first->value) + " to " +
            SupportText(support.kind, span.second->value);
  }
  return text + ".";
}

void ShowSupportOnPicture(const CladeSupport& support, bool ancestor_shares, SvgPicture& picture) {
  picture.clade_support_legend = SupportLegend(support);
  picture.clade_support_sample = Resampled(support) ? "87" : "2";
  picture.notes.push_back(SupportCaption(support));
  // Decay has no pseudo-replicates to count ancestors in, so the shares are left out even when
  // asked for.
  if (!ancestor_shares || !Resampled(support)) return;
  picture.replicate_trees = std::string(KindName(support.kind)) + " trees";
  // Taxa are numbered from 1, so entry 0 keeps the -1 while the others get percentages rounded as
  // in SupportText.
  picture.replicate_ancestor_percent.assign(support.ancestor_percent.size(), -1);
  for (std::size_t t = 1; t < support.ancestor_percent.size(); ++t)
    picture.replicate_ancestor_percent[t] =
        static_cast<int>(std::floor(support.ancestor_percent[t] + 0.5));
}

// The panel's layout must be set before this call, since it is dereferenced here, and must have
// been made from this same tree.
void ShowSupportOnPanel(const CladeSupport& support, const GeneralTree& tree, SvgPanel& panel) {
  panel.clade_support =
      PlaceSupportLabels(tree, *panel.layout, SupportTexts(tree, support), panel.support);
}
