#pragma once

#include <memory>

#include "util/Alloc.h"
#include "util/OwnedHandle.h"

namespace owned_detail {

// The vector maker of the allocation family for each element type; the
// null first argument only selects the type.
inline bool* MakeVector(bool*, int n) { return bvector(n); }
inline int* MakeVector(int*, int n) { return ivector(n); }
inline unsigned short* MakeVector(unsigned short*, int n) { return usvector(n); }
inline unsigned long* MakeVector(unsigned long*, int n) { return ulvector(n); }
inline float* MakeVector(float*, int n) { return fvector(n); }
inline double* MakeVector(double*, int n) { return dvector(n); }
inline char* MakeVector(char*, int n) { return svector(n); }

// The release of a vector, with the length it was made with.
template <typename T>
struct VectorFree {
  int n;
  void operator()(T* v) const { free_vector(v); }
};

}  // namespace owned_detail

// A vector of the allocation family (ivector, fvector, bvector, ...) that
// knows its length and frees itself with free_vector. It hands out the raw
// pointer the operations take: it converts to T* and is indexed like one.
// Empty (null, length 0) until Reset; a move leaves the source empty.
// Never delete the pointer it hands out.
template <typename T>
class OwnedVector : public OwnedHandle<T*, owned_detail::VectorFree<T>> {
 public:
  OwnedVector() = default;
  explicit OwnedVector(int n) { Reset(n); }

  // Frees the old vector, then makes n cleared elements (a count below 1
  // makes an empty block). When the making throws the holder stays empty.
  void Reset(int n) {
    this->Release();
    this->Hold(owned_detail::MakeVector(static_cast<T*>(nullptr), n), {n > 0 ? n : 0});
  }
  int size() const { return this->Made() ? this->Made()->n : 0; }
};
