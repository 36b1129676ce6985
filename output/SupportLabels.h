#pragma once

#include <string>
#include <vector>

#include "analysis/CladeSupport.h"
#include "output/StratLayout.h"
#include "output/SvgWriter.h"
#include "tree/GeneralTree.h"

// The support of a tree's clades on its picture: a label at each clade
// (the percentage of pseudo-replicates for a bootstrap or jackknife, the
// decay in debt for a decay analysis), a legend entry and a caption line
// that say which support it is, and for a resampling how often each taxon
// stood as an ancestor in the pseudo-replicate trees.

// A support value as the picture prints it: a percentage whole ("87",
// halves up), a decay with at most two decimals ("2", "1.5", "0.25").
std::string SupportText(CladeSupport::Kind kind, double value);

// The clade of every node of the tree, by node: the taxa of the node (an
// ancestor's own) and of every node below it, ascending. This is the clade
// the search tree's node holds, a fixed tip counting as one of its taxa.
std::vector<std::vector<int>> NodeClades(const GeneralTree& tree);

// The label of every node (empty for none): none for the root and the tips;
// a clade the support holds gets its value; one it does not hold gets none
// after a resampling (no pseudo-replicate tree the support kept had it)
// and "0" for a decay (the decay is measured on the clades of the strict
// consensus: a clade of an optimal tree outside it has an equally good tree
// without it).
std::vector<std::string> SupportTexts(const GeneralTree& tree, const CladeSupport& support);

// The labels placed on the drawing of the tree: at a split, just left of
// its vertical line above the branch that comes in (below that branch when
// below is set, for a panel that prints the percentage of trees above it);
// at an ancestor's node, just left of where its lineage meets its bar (its
// name where it is undated), above the lineage.
std::vector<SvgSupportLabel> PlaceSupportLabels(const GeneralTree& tree, const StratLayout& layout,
                                                const std::vector<std::string>& texts, bool below);

// The legend entry and the caption line of the support.
std::string SupportLegend(const CladeSupport& support);
std::string SupportCaption(const CladeSupport& support);

// Puts the support on a picture: the legend entry and the caption line
// and, for a resampling, each taxon's share of pseudo-replicate trees in
// which it stands as an ancestor (the consensus picture shows them).
void ShowSupportOnPicture(const CladeSupport& support, bool ancestor_shares, SvgPicture& picture);
// Puts the labels of the tree's clades on its panel (below the branches
// when the panel prints the percentage of trees).
void ShowSupportOnPanel(const CladeSupport& support, const GeneralTree& tree, SvgPanel& panel);
