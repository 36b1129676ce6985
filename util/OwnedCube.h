#pragma once

#include <memory>

#include "util/Alloc.h"
#include "util/OwnedHandle.h"

namespace owned_detail {

// The cube maker of the allocation family for each element type; the null
// first argument only selects the type.
inline bool*** MakeCube(bool***, int len, int width, int height) {
  return bcube(len, width, height);
}
inline int*** MakeCube(int***, int len, int width, int height) { return icube(len, width, height); }
inline unsigned short*** MakeCube(unsigned short***, int len, int width, int height) {
  return uscube(len, width, height);
}
inline float*** MakeCube(float***, int len, int width, int height) {
  return fcube(len, width, height);
}

// The release of a cube, with the counts it was made with.
template <typename T>
struct CubeFree {
  int len;
  int width;
  int height;
  void operator()(T*** q) const { free_cube(q, len, width); }
};

}  // namespace owned_detail

// A cube of the allocation family (bcube, icube, ...) that knows its counts
// and frees itself with free_cube for the counts it was made with. It hands
// out the raw T*** the operations take: it converts to T*** and is indexed
// like one, so entries [i] (the matrices) may be swapped in place. Empty
// until Reset; a move leaves the source empty. Never free the pointer it
// hands out.
template <typename T>
class OwnedCube : public OwnedHandle<T***, owned_detail::CubeFree<T>> {
 public:
  OwnedCube() = default;
  OwnedCube(int len, int width, int height) { Reset(len, width, height); }

  // Frees the old cube, then makes len by width by height cleared elements
  // (negative counts count as 0). When the making throws the holder stays
  // empty.
  void Reset(int len, int width, int height) {
    this->Release();
    this->Hold(owned_detail::MakeCube(static_cast<T***>(nullptr), len, width, height),
               {len > 0 ? len : 0, width > 0 ? width : 0, height > 0 ? height : 0});
  }
  int len() const { return this->Made() ? this->Made()->len : 0; }
  int width() const { return this->Made() ? this->Made()->width : 0; }
  int height() const { return this->Made() ? this->Made()->height : 0; }
};
