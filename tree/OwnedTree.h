#pragma once

#include <utility>

#include "tree/TreeStore.h"

// One tree array (2*ntaxa NODEs made by GetInitializedTree) that frees
// itself. It hands out the raw NODE* the tree operations take: it converts
// to NODE* and is indexed like one. Empty (null) until Reset; a move leaves
// the source empty. Never delete the pointer it hands out.
class OwnedTree {
 public:
  OwnedTree() = default;
  explicit OwnedTree(int ntaxa) { Reset(ntaxa); }
  ~OwnedTree() { Release(); }
  OwnedTree(const OwnedTree&) = delete;
  OwnedTree& operator=(const OwnedTree&) = delete;
  OwnedTree(OwnedTree&& other) noexcept { Take(other); }
  OwnedTree& operator=(OwnedTree&& other) noexcept {
    if (this != &other) {
      Release();
      Take(other);
    }
    return *this;
  }

  // Frees the old array, then makes a fresh one for ntaxa taxa.
  void Reset(int ntaxa) {
    Release();
    nodes_ = GetInitializedTree(&ntaxa);
    ntaxa_ = ntaxa;
  }
  void Release() {
    delete[] nodes_;
    nodes_ = nullptr;
    ntaxa_ = 0;
  }

  NODE* get() const { return nodes_; }
  operator NODE*() const { return nodes_; }
  // The taxa count the array was made for.
  int ntaxa() const { return ntaxa_; }

 private:
  void Take(OwnedTree& other) {
    nodes_ = std::exchange(other.nodes_, nullptr);
    ntaxa_ = std::exchange(other.ntaxa_, 0);
  }

  NODE* nodes_ = nullptr;
  int ntaxa_ = 0;
};
