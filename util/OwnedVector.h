#pragma once

#include <utility>

#include "util/Alloc.h"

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

}  // namespace owned_detail

// A vector of the allocation family (ivector, fvector, bvector, ...) that
// knows its length and frees itself with free_vector. It hands out the raw
// pointer the operations take: it converts to T* and is indexed like one.
// Empty (null, length 0) until Reset; a move leaves the source empty.
// Never delete the pointer it hands out.
template <typename T>
class OwnedVector {
 public:
  OwnedVector() = default;
  explicit OwnedVector(int n) { Reset(n); }
  ~OwnedVector() { Release(); }
  OwnedVector(const OwnedVector&) = delete;
  OwnedVector& operator=(const OwnedVector&) = delete;
  OwnedVector(OwnedVector&& other) noexcept { Take(other); }
  OwnedVector& operator=(OwnedVector&& other) noexcept {
    if (this != &other) {
      Release();
      Take(other);
    }
    return *this;
  }

  // Frees the old vector, then makes n cleared elements (a count below 1
  // makes an empty block). When the making throws the holder stays empty.
  void Reset(int n) {
    Release();
    data_ = owned_detail::MakeVector(static_cast<T*>(nullptr), n);
    size_ = n > 0 ? n : 0;
  }
  void Release() {
    if (data_ != nullptr) free_vector(data_);
    data_ = nullptr;
    size_ = 0;
  }

  T* get() const { return data_; }
  operator T*() const { return data_; }
  int size() const { return size_; }

 private:
  void Take(OwnedVector& other) {
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }

  T* data_ = nullptr;
  int size_ = 0;
};
