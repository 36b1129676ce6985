#pragma once

#include <memory>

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

  // Frees the old list, then makes m+1 fresh tree arrays for ntaxa taxa (a
  // negative m counts as 0: the list of slot 0 alone).
  void Reset(int m, int ntaxa) {
    Release();
    int count = m > 0 ? m : 0;
    trees_ = Holder(AllocateTreeList(&count, &ntaxa), Free{count});
  }
  void Release() { trees_.reset(); }

  NODE** get() const { return trees_.get(); }
  operator NODE**() const { return trees_.get(); }
  // The highest index of the list (trees go in 1..m).
  int m() const { return trees_ ? trees_.get_deleter().m : 0; }

 private:
  // The release, with the m the list was made with.
  struct Free {
    int m;
    void operator()(NODE** list) const {
      int count = m;
      FreeTreeList(list, &count);
    }
  };
  using Holder = std::unique_ptr<NODE*, Free>;
  Holder trees_;
};
