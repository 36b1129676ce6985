#pragma once

#include <utility>

#include "tree/TreeStore.h"

// A tree list (m+1 tree arrays, indexes 0..m, made by AllocateTreeList)
// that frees itself with FreeTreeList for the m it was made with. It hands
// out the raw NODE** the operations take: it converts to NODE** and is
// indexed like one. Empty (null, m 0) until Reset; a move leaves the source
// empty. Never free the pointer it hands out.
class OwnedTreeList {
 public:
  OwnedTreeList() = default;
  OwnedTreeList(int m, int ntaxa) { Reset(m, ntaxa); }
  ~OwnedTreeList() { Release(); }
  OwnedTreeList(const OwnedTreeList&) = delete;
  OwnedTreeList& operator=(const OwnedTreeList&) = delete;
  OwnedTreeList(OwnedTreeList&& other) noexcept { Take(other); }
  OwnedTreeList& operator=(OwnedTreeList&& other) noexcept {
    if (this != &other) {
      Release();
      Take(other);
    }
    return *this;
  }

  // Frees the old list, then makes m+1 fresh tree arrays for ntaxa taxa (a
  // negative m counts as 0: the list of slot 0 alone).
  void Reset(int m, int ntaxa) {
    Release();
    int count = m > 0 ? m : 0;
    trees_ = AllocateTreeList(&count, &ntaxa);
    m_ = count;
  }
  void Release() {
    FreeTreeList(trees_, &m_);
    trees_ = nullptr;
    m_ = 0;
  }

  NODE** get() const { return trees_; }
  operator NODE**() const { return trees_; }
  // The highest index of the list (trees go in 1..m).
  int m() const { return m_; }

 private:
  void Take(OwnedTreeList& other) {
    trees_ = std::exchange(other.trees_, nullptr);
    m_ = std::exchange(other.m_, 0);
  }

  NODE** trees_ = nullptr;
  int m_ = 0;
};
