// The regraft screen of the packed kernel: the steps of a rearranged tree
// from the sets of the two pieces, without building or scoring it.
//
// Why the count is exact, per unit (one unordered character, or one
// threshold of an ordered one): let R be the rest (the root's side without
// the clade) and C the clade, rooted at p. Moving C onto the branch above
// node t of R puts a new node x on that branch with C below it. Fitch
// steps do not depend on where an unrooted tree is rooted, so root R at x:
// the set of states that give R its fewest steps L(R) with x in state s is
// E = join(D[t], U[t]), where D[t] is t's down-pass set and U[t] the
// down-pass set of R seen from above t (all of R but t's clade), and any
// other state at x costs exactly one step more (change on one branch next
// to x). Likewise the states that give C its fewest steps L(C) at p are
// p's down-pass set D[p], any other costs one more. The new tree's steps
// are the least over the states of x and p of the two parts plus the
// change between x and p: L(R) + L(C) when E and D[p] share a state, and
// L(R) + L(C) + 1 when they do not (take a state of E at x and one of D[p]
// at p; no choice does better, as each part alone is at its least only
// within its own set). A missing set (empty) constrains nothing and adds
// no step, as the join passes the other side up. Summed over the units
// with their weights this is the count TotalDebt makes for the new tree
// in any rooting, the rooting the search gives it included.
//
// U is made top-down: for a child x of R's top node, U[x] is the down-pass
// set of its sister (the top node only joins the two); below, U[x] =
// join(U[y], D[sister of x]) for the parent y.
#include <algorithm>

#include "scoring/PackedDebt.h"
#include "scoring/PackedJoin.h"
#include "tree/NODE.h"
#include "tree/TreeStore.h"

bool PackedDebt::SameRegraftTree(NODE* tree, int ntaxa, int p) const {
  if (tree != regraft_tree_ || ntaxa != regraft_ntaxa_ || p != regraft_p_ ||
      regraft_layout_ != layouts_)
    return false;
  const int last = 2 * ntaxa - 1;
  for (int i = 1; i <= last; ++i) {
    const NODE& x = tree[i];
    if (links_[2 * i] != x.ldesc || links_[2 * i + 1] != x.rdesc ||
        link_fixed_[i] != static_cast<unsigned char>(x.fixed))
      return false;
  }
  return true;
}

bool PackedDebt::PrepareRegraft(NODE* tree, int ntaxa, NODE* p, NODE* s) {
  const int last = 2 * ntaxa - 1;
  links_.assign(2 * static_cast<std::size_t>(last) + 2, nullptr);
  link_fixed_.assign(static_cast<std::size_t>(last) + 1, 0);
  for (int i = 1; i <= last; ++i) {
    links_[2 * i] = tree[i].ldesc;
    links_[2 * i + 1] = tree[i].rdesc;
    link_fixed_[i] = tree[i].fixed ? 1 : 0;
  }
  regraft_tree_ = tree;
  regraft_ntaxa_ = ntaxa;
  regraft_p_ = p->index;
  regraft_layout_ = layouts_;
  regraft_ok_ = false;
  if (p->fixed || s->fixed) return false;
  rest_order_.clear();
  clade_order_.clear();
  if (!s->tip && !OrderInto(s, rest_order_)) return false;
  if (!p->tip && !OrderInto(p, clade_order_)) return false;
  down_.assign(planes_.begin(), planes_.end());
  regraft_base_ = RunOrder(rest_order_, down_.data()) + RunOrder(clade_order_, down_.data());
  regraft_nodes_ = static_cast<int>(rest_order_.size() + clade_order_.size()) + 1;
  up_.assign(planes_.size(), 0ULL);
  takes_clade_.assign(static_cast<std::size_t>(last) + 1, 0);
  edge_.assign(std::max<std::size_t>(words_, 1), 0ULL);
  // Top-down over the rest: the post-order read backwards.
  const std::size_t words = words_;
  for (auto it = rest_order_.rbegin(); it != rest_order_.rend(); ++it) {
    const int y = it->node;
    const int kids[2] = {it->left, it->right};
    for (int side = 0; side < 2; ++side) {
      const int x = kids[side];
      const int sister = kids[1 - side];
      takes_clade_[x] = 1;
      uint64_t* ux = &up_[static_cast<std::size_t>(x) * words];
      const uint64_t* ds = &down_[static_cast<std::size_t>(sister) * words];
      if (y == s->index) {
        std::copy(ds, ds + words, ux);
        continue;
      }
      const uint64_t* uy = &up_[static_cast<std::size_t>(y) * words];
      for (const Block& b : blocks_)
        packed_join::JoinPlanes<8>(uy + b.offset, ds + b.offset, ux + b.offset, b.planes);
    }
  }
  regraft_ok_ = true;
  return true;
}

MORVAKINE_TARGET_CLONES int64_t PackedDebt::RegraftSteps(NODE* tree, int ntaxa, int p, int t) {
  if (ntaxa < 2 || ntaxa != ntaxa_ || p < 1 || p > 2 * ntaxa - 1 || t < 1 || t > 2 * ntaxa - 1)
    return -1;
  if (!SameRegraftTree(tree, ntaxa, p)) {
    NODE* root = GetRoot(tree, &ntaxa);
    NODE* pn = &tree[p];
    if (root == nullptr || root->tip || (root->ldesc != pn && root->rdesc != pn)) {
      PrepareRegraft(tree, ntaxa, pn, pn);
      regraft_ok_ = false;
      return -1;
    }
    NODE* s = root->ldesc == pn ? root->rdesc : root->ldesc;
    PrepareRegraft(tree, ntaxa, pn, s);
  }
  if (!regraft_ok_ || !takes_clade_[t]) return -1;
  const std::size_t words = words_;
  const uint64_t* dt = &down_[static_cast<std::size_t>(t) * words];
  const uint64_t* ut = &up_[static_cast<std::size_t>(t) * words];
  const uint64_t* dp = &down_[static_cast<std::size_t>(p) * words];
  uint64_t* e = edge_.data();
  int64_t added = 0;
  for (const Block& b : blocks_) {
    const int off = b.offset;
    packed_join::JoinPlanes<8>(dt + off, ut + off, e + off, b.planes);
    uint64_t any_e = 0, any_p = 0, any_x = 0;
    for (int k = 0; k < b.planes; ++k) {
      any_e |= e[off + k];
      any_p |= dp[off + k];
      any_x |= e[off + k] & dp[off + k];
    }
    added += static_cast<int64_t>(__builtin_popcountll(any_e & any_p & ~any_x)) * b.weight;
  }
  return regraft_base_ + added;
}
