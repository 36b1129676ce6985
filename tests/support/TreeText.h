#pragma once

#include <string>
#include <vector>

#include "tests/support/TestTree.h"
#include "tree/NODE.h"
#include "tree/OwnedTreeList.h"

namespace testsupport {

// Trees written as nested descriptions of taxon numbers such as
// "(3,(1*,2))": '*' after a tip marks it fixed (an ancestor). Internal slots
// are numbered in pre-order from n+1, so the root takes slot n+1.

// Writes the tree of the description into an existing array of n taxa and
// derives anc and sister; throws std::runtime_error on a malformed text or
// a taxon outside 1..n.
void BuildTree(NODE* tree, int n, const std::string& text);
// The same into a fresh array.
TestTree ParseTree(int n, const std::string& text);

// The nested description of the tree held in the array, from its root,
// descendants in stored order, fixed tips followed by '*'.
std::string Describe(NODE* tree, int n);

// A tree list of descriptions.size() trees of n taxa, tree k read from
// descriptions[k-1] by the trees block's own reader (ReadCladeFromFile), so
// that the writer's notation for ancestors, as in "((1)3,4)", is accepted.
// Throws std::runtime_error when the reader refuses a description.
OwnedTreeList ReadTreeList(const std::vector<std::string>& descriptions, int n);

// What the tree file writer (WriteNexusTree, or WriteNexusTreeWithBL with
// with_bl) writes for the clade below node.
std::string WriterText(NODE* node, bool with_bl = false);
// The writer's text of the tree held in an array of n taxa.
std::string WriterText(NODE* tree, int n);

}  // namespace testsupport
