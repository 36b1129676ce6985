#pragma once

#include <memory>

#include "tree/TreeStore.h"

// One tree array (2*ntaxa NODEs made by GetInitializedTree) that frees
// itself. It hands out the raw NODE* the tree operations take: it converts
// to NODE* and is indexed like one. Empty (null) until Reset; a move leaves
// the source empty. Never delete the pointer it hands out.
class OwnedTree {
 public:
  OwnedTree() = default;
  explicit OwnedTree(int ntaxa) { Reset(ntaxa); }

  // Frees the old array, then makes a fresh one for ntaxa taxa.
  void Reset(int ntaxa) {
    Release();
    nodes_ = Holder(GetInitializedTree(&ntaxa), Free{ntaxa});
  }
  void Release() { nodes_.reset(); }

  NODE* get() const { return nodes_.get(); }
  operator NODE*() const { return nodes_.get(); }
  // The taxa count the array was made for.
  int ntaxa() const { return nodes_ ? nodes_.get_deleter().ntaxa : 0; }

 private:
  struct Free {
    int ntaxa;
    void operator()(NODE* tree) const { delete[] tree; }
  };
  using Holder = std::unique_ptr<NODE, Free>;
  Holder nodes_;
};
