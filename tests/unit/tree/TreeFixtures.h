#pragma once

// Small helpers for building and examining tree arrays in the tree tests.

#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/support/Console.h"
#include "tests/support/TestTree.h"
#include "tests/support/TreeText.h"
#include "tree/NODE.h"

namespace treetest {

using TreeArray = testsupport::TestTree;
using testsupport::Console;
// Nested description from the root, descendants in stored order, fixed tips
// followed by '*': e.g. "(3,(4*,(1,2)))".
using testsupport::Describe;

// A fresh array of n taxa with the given internal joins; the first join is
// the root. anc and sister are derived.
using testsupport::Join;
using testsupport::MakeTree;

// A random complete tree: random shape, random rooting, random internal slot
// numbers, and (with fix_some) a few tips fixed through NODE::Fix.
TreeArray RandomTree(int n, std::mt19937& rng, bool fix_some);

// Pectinate tree: slot n+1 is the root, each internal slot n+k joins tip k
// with slot n+k+1, the last joins taxa n-1 and n.
using testsupport::LadderTree;

// The joins of the internal slots reachable from the root, by slot:
// e.g. "5=(3,6) 6=(4,7) 7=(1,2)".
std::string Joins(NODE* tree, int n);

// Every clade of an internal node reachable from the root, as taxon sets.
std::set<std::vector<bool>> Clades(NODE* tree, int n);

// The clades the tree has when rooted on the branch of taxon 1, worked out
// from its splits alone.
std::set<std::vector<bool>> CladesRootedAtTaxonOne(NODE* tree, int n);

// Empty when the tree is in canonical form, otherwise what is wrong.
std::string CanonicalFormFaults(NODE* tree, int n);

}  // namespace treetest
