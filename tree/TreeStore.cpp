/*
 * Allocates, frees, copies, links and prints the tree arrays that the other tree code works on.
 * Links are pointers into the same array, and two values of anc carry meaning: null marks the
 * root, the address of slot 0 a detached node. GetRoot and PrintTree rely on that distinction, and
 * CopyTree and UnfixTree start from the root that GetRoot finds.
 */
#include "tree/TreeStore.h"

#include <iostream>

#include "util/Alloc.h"

// With 4 taxa the array has 8 slots: 1 to 4 are tips, 5 to 7 internal, and slot 0 is neither. The
// caller owns the array and frees it with delete[].
NODE* GetInitializedTree(int* ntaxa) {
  const int n = *ntaxa;
  NODE* tree = new NODE[2 * n];
  for (int i = 0; i < 2 * n; ++i) {
    tree[i].index = i;
    tree[i].tip = (i >= 1 && i <= n);
  }
  return tree;
}

// Climbs from the first attached internal slot, so the root may stand in any internal slot.
NODE* GetRoot(NODE* tree, int* ntaxa) {
  const int last = 2 * *ntaxa - 1;
  NODE* detached = &tree[0];
  int i = *ntaxa + 1;
  while (i <= last && tree[i].anc == detached) ++i;
  // Every tree the program builds holds an attached internal node; a fully
  // detached array has no root to give.
  if (i > last) return nullptr;
  NODE* node = &tree[i];
  while (node->anc != nullptr) node = node->anc;
  return node;
}

NODE* GetRootPartialTree(NODE* tree) {
  NODE* detached = &tree[0];
  NODE* node = &tree[1];
  while (node->anc == detached) node = &tree[node->index + 1];
  while (node->anc != nullptr) node = node->anc;
  return node;
}

// Post-order; node must be internal, and its own anc and sister are left for the caller to set.
void GetAncs(NODE* node) {
  NODE* l = node->ldesc;
  NODE* r = node->rdesc;
  if (!l->tip) GetAncs(l);
  if (!r->tip) GetAncs(r);
  l->anc = node;
  r->anc = node;
  l->sister = r;
  r->sister = l;
}

long double TreeListMemory(int m, int ntaxa) {
  // One block of 2*ntaxa nodes per tree (allocator bookkeeping included).
  return (m + 1.0L) * (2.0L * ntaxa * sizeof(NODE) + sizeof(NODE*) + 16);
}

NODE** AllocateTreeList(int* m, int* ntaxa) {
  RequireMemory(TreeListMemory(*m, *ntaxa));
  NODE** list = new NODE*[*m + 1];
  for (int i = 0; i <= *m; ++i) list[i] = GetInitializedTree(ntaxa);
  return list;
}

void FreeTreeList(NODE** list, int* m) {
  if (list == nullptr) return;
  for (int i = 0; i <= *m; ++i) delete[] list[i];
  delete[] list;
}

// Each link is translated through the slot index, so the copy points only into dst. bl and
// richness are left alone, as are the dst slots outside the clade.
void CopyClade(NODE* node, NODE* dst) {
  const int k = node->index;
  NODE* d = &dst[k];
  if (node->tip) {
    d->ldesc = nullptr;
    d->rdesc = nullptr;
  } else {
    d->ldesc = &dst[node->ldesc->index];
    CopyClade(node->ldesc, dst);
    d->rdesc = &dst[node->rdesc->index];
    CopyClade(node->rdesc, dst);
  }
  if (node->anc == nullptr) {
    d->anc = nullptr;
    d->sister = nullptr;
  } else {
    d->anc = &dst[node->anc->index];
    d->sister = node->sister != nullptr ? &dst[node->sister->index] : nullptr;
  }
  d->tip = node->tip;
  d->fixed = node->fixed;
  d->index = k;
}

void CopyTree(NODE* src, NODE* dst, int* ntaxa) { CopyClade(GetRoot(src, ntaxa), dst); }

// node must be internal; its own mark stays as it is.
void UnfixMachine(NODE* node) {
  node->ldesc->Unfix();
  node->rdesc->Unfix();
  if (!node->ldesc->tip) UnfixMachine(node->ldesc);
  if (!node->rdesc->tip) UnfixMachine(node->rdesc);
}

void UnfixTree(NODE* tree, int* ntaxa) { UnfixMachine(GetRoot(tree, ntaxa)); }

void PrintTree(NODE* tree, int* ntaxa) {
  std::cout << "\n\tNode\tDesc\tAnc\t\tSister\n";
  std::cout << "\t----\t----\t---\t\t-----\n";
  NODE* detached = &tree[0];
  const int last = 2 * *ntaxa - 1;
  for (int i = 1; i <= last; ++i) {
    const NODE& node = tree[i];
    if (node.anc == detached) continue;
    std::cout << "\t" << node.index << (node.fixed ? "*\t\t" : "\t\t");
    if (node.tip) {
      std::cout << "-\t\t";
    } else {
      std::cout << "(";
      if (node.ldesc != nullptr)
        std::cout << node.ldesc->index << ",";
      else
        std::cout << "-,";
      if (node.rdesc != nullptr)
        std::cout << node.rdesc->index << ")\t";
      else
        std::cout << "-)\t";
    }
    if (node.anc != nullptr) {
      std::cout << node.anc->index << "\t\t";
      if (node.sister != nullptr)
        std::cout << node.sister->index;
      else
        std::cout << "-)\t";
    } else {
      std::cout << "ROOT\t\t";
    }
    std::cout << "\n";
  }
  std::cout << "\n";
}
