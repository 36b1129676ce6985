#pragma once

#include <memory>

#include "tree/TreeStore.h"
#include "util/OwnedHandle.h"

namespace owned_detail {

// The release of a tree list, with the m it was made with.
struct TreeListFree {
  int m;
  void operator()(NODE** list) const {
    int count = m;
    FreeTreeList(list, &count);
  }
};

}  // namespace owned_detail

// A tree list (m+1 tree arrays, indexes 0..m, made by AllocateTreeList)
// that frees itself with FreeTreeList for the m it was made with. It hands
// out the raw NODE** the operations take: it converts to NODE** and is
// indexed like one. Empty (null, m 0) until Reset; a move leaves the source
// empty. Never free the pointer it hands out.
class OwnedTreeList : public OwnedHandle<NODE**, owned_detail::TreeListFree> {
 public:
  OwnedTreeList() = default;
  OwnedTreeList(int m, int ntaxa) { Reset(m, ntaxa); }

  // Frees the old list, then makes m+1 fresh tree arrays for ntaxa taxa (a
  // negative m counts as 0: the list of slot 0 alone).
  void Reset(int m, int ntaxa) {
    Release();
    int count = m > 0 ? m : 0;
    Hold(AllocateTreeList(&count, &ntaxa), {count});
  }
  // The highest index of the list (trees go in 1..m).
  int m() const { return Made() ? Made()->m : 0; }
};
