// The reconnections of the three swaps, against the SPR and TBR
// neighbourhoods of the start tree enumerated by brute force on unrooted
// trees: with every tree equal, one swap of the start tree puts each tree
// it reaches into the island exactly once.

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "SwapTestUtil.h"
#include "tests/support/CoutCapture.h"
#include "tree/Reroot.h"
#include "tree/TreeStore.h"

namespace {

using A = SwapTestAccess;
using Moves = HeuristicSearchClass::SwapMoves;

// An unrooted tree: vertices 0..n-1 are the taxa 1..n.
using Edges = std::vector<std::pair<int, int>>;
// A topology as its nontrivial splits, each the taxa of the side without
// taxon 1.
using Splits = std::set<uint32_t>;

Edges EdgesOf(NODE* tree, int n) {
  NODE* root = GetRoot(tree, &n);
  Edges e;
  for (int i = 1; i <= 2 * n - 1; ++i) {
    NODE* x = &tree[i];
    if (x != root && x->anc != nullptr && x->anc != root) e.emplace_back(i - 1, x->anc->index - 1);
  }
  e.emplace_back(root->ldesc->index - 1, root->rdesc->index - 1);
  return e;
}

// The taxa reached from `from` without crossing to `without`.
uint32_t SideTaxa(const Edges& e, int from, int without, int n) {
  std::vector<int> stack{from};
  std::set<int> seen{from, without};
  uint32_t taxa = 0;
  while (!stack.empty()) {
    const int v = stack.back();
    stack.pop_back();
    if (v < n) taxa |= 1u << v;
    for (auto [x, y] : e)
      for (int w : {x == v ? y : -1, y == v ? x : -1})
        if (w >= 0 && seen.insert(w).second) stack.push_back(w);
  }
  return taxa;
}

Splits SplitsOf(const Edges& e, int n) {
  Splits s;
  const uint32_t all = (1u << n) - 1;
  for (auto [x, y] : e) {
    uint32_t side = SideTaxa(e, y, x, n);
    if (side & 1u) side = all & ~side;
    const int size = __builtin_popcount(side);
    if (size >= 2 && size <= n - 2) s.insert(side);
  }
  return s;
}

// One side of a bisection: its branches, the branch (or lone tip) it was
// cut from, and a fresh vertex number for joining.
struct Side {
  Edges edges;
  std::vector<int> options;  // index into edges, or -1 - tip
  int original;
};

Side SideOf(const Edges& rest, int v, int n) {
  Side side;
  std::set<int> comp{v};
  std::vector<int> stack{v};
  while (!stack.empty()) {
    const int x = stack.back();
    stack.pop_back();
    for (auto [a, b] : rest)
      for (int w : {a == x ? b : -1, b == x ? a : -1})
        if (w >= 0 && comp.insert(w).second) stack.push_back(w);
  }
  std::vector<int> next;
  for (auto [a, b] : rest) {
    if (!comp.count(a)) continue;
    if (a == v || b == v)
      next.push_back(a == v ? b : a);
    else
      side.edges.emplace_back(a, b);
  }
  if (v < n) {
    side.options = {-1 - v};
    side.original = -1 - v;
    return side;
  }
  // The cut leaves v with two branches, which become one.
  side.edges.emplace_back(next[0], next[1]);
  side.original = static_cast<int>(side.edges.size()) - 1;
  for (int i = 0; i < static_cast<int>(side.edges.size()); ++i) side.options.push_back(i);
  return side;
}

// The vertex at which a side is joined: its tip, or a new vertex on the
// chosen branch.
int Attach(const Side& side, int option, Edges& out, int& fresh) {
  if (option < 0) return -1 - option;
  for (int i = 0; i < static_cast<int>(side.edges.size()); ++i) {
    auto [a, b] = side.edges[i];
    if (i != option) {
      out.emplace_back(a, b);
      continue;
    }
    out.emplace_back(a, fresh);
    out.emplace_back(fresh, b);
  }
  return fresh++;
}

// Every tree one TBR (or, with spr, one SPR) of the tree makes, but itself.
std::set<Splits> Neighbourhood(const Edges& tree, int n, bool spr) {
  const Splits self = SplitsOf(tree, n);
  std::set<Splits> got;
  for (size_t cut = 0; cut < tree.size(); ++cut) {
    Edges rest = tree;
    rest.erase(rest.begin() + static_cast<long>(cut));
    const Side a = SideOf(rest, tree[cut].first, n);
    const Side b = SideOf(rest, tree[cut].second, n);
    for (int oa : a.options)
      for (int ob : b.options) {
        if (spr && oa != a.original && ob != b.original) continue;
        Edges joined;
        int fresh = 2 * n;
        const int va = Attach(a, oa, joined, fresh);
        const int vb = Attach(b, ob, joined, fresh);
        joined.emplace_back(va, vb);
        const Splits s = SplitsOf(joined, n);
        if (s != self) got.insert(s);
      }
  }
  return got;
}

// The island after one swap of the tree, flat data (every tree equal).
std::set<Splits> OneSwap(const std::string& text, int n, Moves moves, int& island) {
  std::vector<std::string> rows(n, "0");
  rows[0] = "1";
  swaptest::SearchFixture f(swaptest::MakeData(rows), 400, 410);
  f.s().SetSwapMoves(moves);
  auto t = swaptest::ParseTree(n, text);
  Reroot(t.get(), &t.get()[1], &n);
  A::StartIsland(f.s(), t.get(), swaptest::Rescore(t.get(), f.data.get()), 0);
  A::best_debt(f.s()) = A::island_debt(f.s());
  A::swap_index(f.s()) = 1;
  testsupport::Captured(
      [&] { f.s().GetPrunedNode(GetRoot(A::island_tree(f.s(), 1), &n), f.data.get(), f.ntrees); });
  island = A::island_size(f.s());
  std::set<Splits> got;
  for (int k = 2; k <= island; ++k) got.insert(SplitsOf(EdgesOf(A::island_tree(f.s(), k), n), n));
  return got;
}

// Ground truth for all three: the unrooted trees one TBR or one SPR makes
// from the start tree. The usual swap lacks only SPR moves, and some of
// them on every shape but the balanced six.
TEST(SwapMoves, EachSwapReachesItsNeighbourhood) {
  const struct {
    int n;
    const char* tree;
  } cases[] = {{6, "(1,(2,(3,(4,(5,6)))))"},
               {6, "((1,2),((3,4),(5,6)))"},
               {7, "(1,(2,(3,(4,(5,(6,7))))))"},
               {7, "((1,5),((3,7),(2,(4,6))))"},
               {7, "(((1,2),3),((4,5),(6,7)))"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tree);
    auto t = swaptest::ParseTree(c.n, c.tree);
    const Edges edges = EdgesOf(t.get(), c.n);
    const std::set<Splits> spr = Neighbourhood(edges, c.n, true);
    const std::set<Splits> tbr = Neighbourhood(edges, c.n, false);
    // The brute force itself: SPR's size is the same for every tree of n
    // taxa, TBR's is bounded and takes in SPR's (Allen and Steel 2001).
    EXPECT_EQ(static_cast<int>(spr.size()), 2 * (c.n - 3) * (2 * c.n - 7));
    EXPECT_LE(static_cast<int>(tbr.size()), (2 * c.n - 3) * (c.n - 3) * (c.n - 3));
    for (const Splits& s : spr) EXPECT_TRUE(tbr.count(s));

    int island = 0;
    EXPECT_EQ(OneSwap(c.tree, c.n, Moves::kTbr, island), tbr);
    EXPECT_EQ(island - 1, static_cast<int>(tbr.size()));  // each tree once
    EXPECT_EQ(OneSwap(c.tree, c.n, Moves::kSpr, island), spr);
    EXPECT_EQ(island - 1, static_cast<int>(spr.size()));

    const std::set<Splits> usual = OneSwap(c.tree, c.n, Moves::kRerooting, island);
    std::set<Splits> with_spr = usual;
    with_spr.insert(spr.begin(), spr.end());
    EXPECT_EQ(with_spr, tbr);
    EXPECT_EQ(usual.size() < tbr.size(), c.tree != std::string("((1,2),((3,4),(5,6)))"));
  }
  // The cherry (1,2) moved onto the branch of taxon 6: an SPR the usual
  // swap does not make.
  int island = 0;
  const std::string start = "(1,(2,(3,(4,(5,6)))))";
  const Splits moved = SplitsOf(EdgesOf(swaptest::ParseTree(6, "(1,(2,(6,(5,(3,4)))))"), 6), 6);
  EXPECT_FALSE(OneSwap(start, 6, Moves::kRerooting, island).count(moved));
  EXPECT_TRUE(OneSwap(start, 6, Moves::kSpr, island).count(moved));
}

}  // namespace
