// The exchanges of tree fusing: which clades two trees can exchange, and
// what the recipient becomes when it takes one.

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "TreeFixtures.h"
#include "tree/CladeExchange.h"
#include "tree/TreeStore.h"

using treetest::Clades;
using treetest::Describe;
using treetest::TreeArray;

namespace {

using testsupport::FixedTips;
using testsupport::ParseTree;
using Clade = std::vector<bool>;

// The taxa below slot of tree.
Clade TaxaBelow(NODE* tree, int n, int slot) {
  Clade c(static_cast<size_t>(n) + 1, false);
  std::vector<NODE*> todo = {&tree[slot]};
  while (!todo.empty()) {
    NODE* x = todo.back();
    todo.pop_back();
    if (x->tip) {
      c[static_cast<size_t>(x->index)] = true;
    } else {
      todo.push_back(x->ldesc);
      todo.push_back(x->rdesc);
    }
  }
  return c;
}

std::string Taxa(const Clade& c) {
  std::string s;
  for (size_t t = 1; t < c.size(); ++t)
    if (c[t]) s += (s.empty() ? "" : " ") + std::to_string(t);
  return s;
}

TEST(CladeExchange, KnownTrees) {
  const struct {
    int n;
    const char* recipient;
    const char* donor;
    std::vector<std::string> clades;  // offered, in the donor's post-order
    const char* first_taken;          // the recipient after the first
  } cases[] = {
      // One clade held two ways; the fixed mark below it goes, the one
      // outside stays.
      {6, "(1,((2*,3),(4*,(5,6))))", "(1,((2,3),(6,(4,5))))", {"4 5 6"}, "(1,((2*,3),(6,(4,5))))"},
      // The same tree: nothing to exchange.
      {6, "(1,((2,3),(4,(5,6))))", "(1,((2,3),(4,(5,6))))", {}, ""},
      // A side of the root without one taxon only is the donor itself.
      {5, "(1,(2,(3,(4,5))))", "(1,(3,(2,(4,5))))", {}, ""},
      // A clade and the larger one around it both differ: both offered,
      // the smaller first.
      {7,
       "(1,(2,((3,4),(5,(6,7)))))",
       "(1,(2,((3,4),(7,(5,6)))))",
       {"5 6 7", "3 4 5 6 7"},
       "(1,(2,((3,4),(7,(5,6)))))"},
      // Clades met in other rootings are not clades here.
      {6, "((1,2),((3,4),(5,6)))", "(1,(2,((3,4),(5,6))))", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.recipient);
    TreeArray r = ParseTree(c.n, c.recipient);
    TreeArray d = ParseTree(c.n, c.donor);
    int n = c.n;
    const std::vector<CladePair> pairs = ExchangeableClades(r, d, &n);
    std::vector<std::string> got;
    for (const CladePair& p : pairs) {
      EXPECT_EQ(TaxaBelow(r, n, p.recipient), TaxaBelow(d, n, p.donor));
      got.push_back(Taxa(TaxaBelow(d, n, p.donor)));
    }
    EXPECT_EQ(got, c.clades);
    if (pairs.empty()) continue;
    ExchangeClade(r, pairs[0].recipient, d, pairs[0].donor, &n);
    EXPECT_EQ(Describe(r, n), c.first_taken);
  }
}

// On random trees with fixed tips: after each offered exchange the
// recipient holds its own clades but those inside the exchanged one, and
// the donor's clades inside it; the tips inside it are not fixed, those
// outside keep their marks, and the links agree (GetAncs changes nothing).
TEST(CladeExchange, ResultHoldsTheRightClades) {
  std::mt19937 rng(5);
  int exchanges = 0;
  for (int trial = 0; trial < 4000; ++trial) {
    int n = 6 + trial % 3;
    TreeArray r = treetest::RandomTree(n, rng, true);
    TreeArray d = treetest::RandomTree(n, rng, true);
    for (const CladePair& p : ExchangeableClades(r, d, &n)) {
      const Clade taken = TaxaBelow(d, n, p.donor);
      std::set<Clade> want;
      for (const Clade& c : Clades(r, n)) {
        bool inside = c != taken;
        for (int t = 1; t <= n && inside; ++t) inside = !c[t] || taken[t];
        if (!inside) want.insert(c);
      }
      for (const Clade& c : Clades(d, n)) {
        bool inside = true;
        for (int t = 1; t <= n && inside; ++t) inside = !c[t] || taken[t];
        if (inside) want.insert(c);
      }
      TreeArray got = testsupport::FreshTree(n);
      CopyTree(r, got, &n);
      ExchangeClade(got, p.recipient, d, p.donor, &n);
      EXPECT_EQ(Clades(got, n), want);
      EXPECT_NE(Clades(got, n), Clades(r, n));
      std::vector<int> fixed_want;
      for (int t : FixedTips(r, n))
        if (!taken[t]) fixed_want.push_back(t);
      EXPECT_EQ(FixedTips(got, n), fixed_want);
      const std::string before = treetest::Joins(got, n);
      GetAncs(got.root());
      EXPECT_EQ(treetest::Joins(got, n), before);
      for (int slot = 1; slot < 2 * n; ++slot) {
        NODE* x = &got[slot];
        if (x->anc == nullptr) continue;
        EXPECT_TRUE(x->anc->ldesc == x || x->anc->rdesc == x);
        EXPECT_EQ(x->sister->anc, x->anc);
      }
      ++exchanges;
    }
  }
  EXPECT_GT(exchanges, 50);
}

}  // namespace
