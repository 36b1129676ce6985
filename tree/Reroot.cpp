#include "tree/Reroot.h"

#include <iostream>
#include <utility>

#include "tree/TreeStore.h"
#include "util/ConsoleWait.h"

namespace {

void ReportMessedUpNode() {
  std::cout << "\n\n***\tThis node is messed up\n";
  WaitForTypedNumber();
}

// When the root (or a clade's top node) r is dissolved, its two descendants
// become one branch. A fixed tip on one side and a fixed tip directly below
// the other side would then be two ancestors on the same branch, so both
// marks are cleared.
void ClearAncestorConflicts(NODE* r) {
  NODE* sides[2] = {r->ldesc, r->rdesc};
  for (NODE* x : sides) {
    if (!x->tip || !x->fixed) continue;
    NODE* other = (x == r->ldesc) ? r->rdesc : r->ldesc;
    if (other->tip) continue;
    NODE* below[2] = {other->ldesc, other->rdesc};
    for (NODE* z : below) {
      if (z->tip && z->fixed) {
        z->Unfix();
        x->Unfix();
      }
    }
  }
}

// Makes top (whose anc is null, so that the path reversal stops there)
// join target and the rest of its subtree, turned round along the path
// from target's former ancestor up to top. target must be neither top nor
// one of its descendants, and the links must be current.
void HangOnBranchAbove(NODE* top, NODE* target) {
  ClearAncestorConflicts(top);
  NODE* former = target->anc;
  RerootMachine(former, target);
  top->ldesc = target;
  top->rdesc = former;
}

// Roots the tree whose current root is root on the branch above target,
// reusing the root's slot for the new root. target must be neither the root
// nor one of its descendants, and the links must be current.
void MoveRoot(NODE* root, NODE* target) {
  HangOnBranchAbove(root, target);
  root->anc = nullptr;
  root->sister = nullptr;
  GetAncs(root);
}

bool IsRootOrChild(NODE* root, NODE* node) {
  return node == root || node == root->ldesc || node == root->rdesc;
}

}  // namespace

void RerootMachine(NODE* node, NODE* from) {
  NODE* a = node->anc;
  if (node->index == a->index) {
    ReportMessedUpNode();
    // A node that is its own ancestor would send the reversal round for
    // ever; leave the links as they are.
    return;
  }
  if (a->anc != nullptr) {
    RerootMachine(a, node);
    node->ldesc = (node->ldesc == from) ? node->rdesc : node->ldesc;
    node->rdesc = a;
  } else if (node->ldesc == from) {
    node->ldesc = node->sister;
  } else {
    node->rdesc = node->sister;
  }
  node->anc = from;
}

void Reroot(NODE* tree, NODE* target, int* ntaxa) {
  NODE* root = GetRoot(tree, ntaxa);
  GetAncs(root);
  if (IsRootOrChild(root, target)) {
    LadderizeRight(tree, ntaxa);
    ReorderNodes(tree, ntaxa);
    return;
  }
  MoveRoot(root, target);
  LadderizeRight(tree, ntaxa);
  ReorderNodes(tree, ntaxa);
  GetAncs(&tree[*ntaxa + 1]);
}

void RerootWithoutReorder(NODE* tree, NODE* target, int* ntaxa) {
  NODE* root = GetRoot(tree, ntaxa);
  GetAncs(root);
  if (IsRootOrChild(root, target)) return;
  MoveRoot(root, target);
  LadderizeRight(tree, ntaxa);
}

void RerootClade(NODE* tree, NODE* top, NODE* target, int* ntaxa) {
  if (top->tip || target == top->ldesc || target == top->rdesc) return;
  NODE* above = top->anc;
  top->anc = nullptr;  // the path reversal stops at top
  HangOnBranchAbove(top, target);
  top->anc = above;
  GetAncs(GetRoot(tree, ntaxa));
}

void ReorderMachine(NODE* src, NODE* dst, int* ntaxa, int& next) {
  const int n = *ntaxa;
  const int f = next;
  NODE* node = &dst[f];
  if (f == n + 1) node->anc = nullptr;
  NODE* desc[2] = {src->ldesc, src->rdesc};
  NODE* made[2] = {nullptr, nullptr};
  for (int side = 0; side < 2; ++side) {
    NODE* d = desc[side];
    if (d->tip) {
      NODE* t = &dst[d->index];
      t->anc = node;
      t->tip = true;
      t->fixed = d->fixed;
      made[side] = t;
    } else {
      ++next;
      if (next >= 2 * n) {
        // More internal nodes than a tree of n taxa can hold: the source
        // links loop or are shared. Stop here; the caller sees next.
        ReportMessedUpNode();
        return;
      }
      NODE* c = &dst[next];
      c->anc = node;
      made[side] = c;
      ReorderMachine(d, dst, ntaxa, next);
      if (next >= 2 * n) return;
    }
  }
  made[0]->sister = made[1];
  made[1]->sister = made[0];
  if (made[0]->index > made[1]->index) {
    node->ldesc = made[1];
    node->rdesc = made[0];
  } else {
    node->ldesc = made[0];
    node->rdesc = made[1];
  }
}

namespace {

// The renumbering through a fresh array, for trees whose links cannot be
// trusted (stale anc links, partial trees).
void ReorderThroughCopy(NODE* tree, int* ntaxa) {
  const int n = *ntaxa;
  NODE* temp = GetInitializedTree(ntaxa);
  int next = n + 1;
  ReorderMachine(GetRoot(tree, ntaxa), temp, ntaxa, next);
  if (next < 2 * n) {
    GetAncs(&temp[n + 1]);
    CopyTree(temp, tree, ntaxa);
  }
  // Otherwise the tree is malformed and is left as it was.
  delete[] temp;
}

// Pre-order: writes into the index of every internal node below and at node
// its new number, counting on from next. Returns false, leaving the work
// half done, unless every descendant link is matched by its anc link, the
// two descendants differ and the numbers stay below limit: then the nodes
// reached form a proper tree and each is reached once.
bool NumberInPreOrder(NODE* tree, NODE* node, int& next, int limit) {
  if (next >= limit || node - tree <= limit / 2) return false;
  node->index = next++;
  NODE* l = node->ldesc;
  NODE* r = node->rdesc;
  if (l == nullptr || r == nullptr || l == r || l->anc != node || r->anc != node) return false;
  if (!l->tip && !NumberInPreOrder(tree, l, next, limit)) return false;
  return r->tip || NumberInPreOrder(tree, r, next, limit);
}

}  // namespace

void ReorderNodes(NODE* tree, int* ntaxa) {
  const int n = *ntaxa;
  const int limit = 2 * n;
  NODE* root = GetRoot(tree, ntaxa);
  int next = n + 1;
  // In place when the tree is complete and its links are current (every
  // tree of the search): the new numbers go into the index fields, each
  // node's descendants are pointed at their new slots, and the link pairs
  // are then moved along the cycles of the renumbering. bl and richness stay
  // with their slots.
  const bool in_place =
      root != nullptr && !root->tip && NumberInPreOrder(tree, root, next, limit) && next == limit;
  if (!in_place) {
    for (int i = n + 1; i < limit; ++i) tree[i].index = i;
    ReorderThroughCopy(tree, ntaxa);
    return;
  }
  for (int i = n + 1; i < limit; ++i) {
    NODE& node = tree[i];
    int l = node.ldesc->index;
    int r = node.rdesc->index;
    // The left clade is numbered first, so this only puts a tip before an
    // internal sibling or the lower taxon first in a cherry.
    if (l > r) std::swap(l, r);
    node.ldesc = &tree[l];
    node.rdesc = &tree[r];
    node.fixed = false;
    node.tip = false;
  }
  for (int i = n + 1; i < limit; ++i) {
    NODE& here = tree[i];
    while (here.index != i) {
      NODE& there = tree[here.index];
      std::swap(here.ldesc, there.ldesc);
      std::swap(here.rdesc, there.rdesc);
      std::swap(here.index, there.index);
    }
  }
  for (int t = 1; t <= n; ++t) {
    tree[t].ldesc = nullptr;
    tree[t].rdesc = nullptr;
  }
  NODE* new_root = &tree[n + 1];
  new_root->anc = nullptr;
  new_root->sister = nullptr;
  GetAncs(new_root);
}

int MakeRichness(NODE* node) {
  if (node->tip) {
    node->richness = 1;
    return 1;
  }
  const int r = MakeRichness(node->ldesc) + MakeRichness(node->rdesc);
  node->richness = r;
  return r;
}

void LadderizeRightMachine(NODE* node) {
  if (node->ldesc->richness.value_or(0) > node->rdesc->richness.value_or(0)) {
    NODE* l = node->ldesc;
    node->ldesc = node->rdesc;
    node->rdesc = l;
  }
  if (!node->ldesc->tip) LadderizeRightMachine(node->ldesc);
  if (!node->rdesc->tip) LadderizeRightMachine(node->rdesc);
}

void LadderizeRight(NODE* tree, int* ntaxa) {
  NODE* root = GetRoot(tree, ntaxa);
  if (root->tip) return;
  MakeRichness(root);
  LadderizeRightMachine(root);
}

void CutCladeFromTree(NODE* tree, int* node, int* ntaxa) {
  const int n = *ntaxa;
  if (*node < 1 || *node > 2 * n - 1) return;
  NODE* detached = &tree[0];
  NODE* x = &tree[*node];
  NODE* p = x->anc;
  if (p == nullptr || p == detached) return;  // the root or already cut
  NODE* s = (p->ldesc == x) ? p->rdesc : p->ldesc;
  NODE* g = p->anc;
  s->anc = g;
  if (g == nullptr) {
    s->sister = nullptr;
  } else {
    if (g->ldesc == p)
      g->ldesc = s;
    else
      g->rdesc = s;
    NODE* other = (g->ldesc == s) ? g->rdesc : g->ldesc;
    s->sister = other;
    other->sister = s;
  }
  for (NODE* gone : {x, p}) {
    gone->ldesc = detached;
    gone->rdesc = detached;
    gone->anc = detached;
    gone->sister = detached;
  }
}
