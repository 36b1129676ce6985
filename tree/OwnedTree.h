#pragma once

#include <memory>

#include "tree/TreeStore.h"
#include "util/OwnedHandle.h"

namespace owned_detail {

// The release of a tree array, with the taxa count it was made for.
struct TreeFree {
  int ntaxa;
  void operator()(NODE* tree) const { delete[] tree; }
};

}  // namespace owned_detail

// One tree array (2*ntaxa NODEs made by GetInitializedTree) that frees
// itself. It hands out the raw NODE* the tree operations take: it converts
// to NODE* and is indexed like one. Empty (null) until Reset; a move leaves
// the source empty. Never delete the pointer it hands out.
class OwnedTree : public OwnedHandle<NODE*, owned_detail::TreeFree> {
 public:
  OwnedTree() = default;
  explicit OwnedTree(int ntaxa) { Reset(ntaxa); }

  // Frees the old array, then makes a fresh one for ntaxa taxa.
  void Reset(int ntaxa) {
    Release();
    Hold(GetInitializedTree(&ntaxa), {ntaxa});
  }
  // The taxa count the array was made for.
  int ntaxa() const { return Made() ? Made()->ntaxa : 0; }
};
