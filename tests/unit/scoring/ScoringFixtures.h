#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/DATA.h"
#include "tests/support/RandomTree.h"
#include "tree/NODE.h"
#include "tree/OwnedTree.h"

namespace scoring_test {

// A matrix written one string per taxon, one cell per character: a state
// symbol 0-9 (or a letter A.. for 10..), "?" missing, "(..)" polymorphic
// group, "{..}" uncertain group. types[c-1] is the type code of character c
// (0 when left out); strat_chr designates the stratigraphic character and
// makes the ranges. Numbers of states are made from the cells.
std::unique_ptr<DATA> MakeData(const std::vector<std::string>& rows,
                               const std::vector<int>& types = {}, int strat_chr = 0);

// A tree array of ntaxa taxa from a parenthesised description of taxon
// numbers, e.g. "((1,2*),3)"; "*" after a tip fixes it as an ancestor.
// Internal nodes are numbered in pre-order from ntaxa+1 (the root).
class TestTree {
 public:
  TestTree(int ntaxa, const std::string& text);
  OwnedTree nodes;
  int ntaxa;
  NODE* Root();
  NODE* Node(int index) { return &nodes[index]; }
};

// A random rooted binary tree of all ntaxa taxa (draws from rand()).
using testsupport::MakeRandomTree;

}  // namespace scoring_test
