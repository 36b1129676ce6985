#pragma once

#include <utility>

#include "util/Alloc.h"

namespace owned_detail {

// The cube maker of the allocation family for each element type; the null
// first argument only selects the type.
inline bool*** MakeCube(bool***, int len, int width, int height) {
  return bcube(len, width, height);
}
inline int*** MakeCube(int***, int len, int width, int height) {
  return icube(len, width, height);
}
inline unsigned short*** MakeCube(unsigned short***, int len, int width, int height) {
  return uscube(len, width, height);
}
inline float*** MakeCube(float***, int len, int width, int height) {
  return fcube(len, width, height);
}

}  // namespace owned_detail

// A cube of the allocation family (bcube, icube, ...) that knows its counts
// and frees itself with free_cube for the counts it was made with. It hands
// out the raw T*** the operations take: it converts to T*** and is indexed
// like one, so entries [i] (the matrices) may be swapped in place. Empty
// until Reset; a move leaves the source empty. Never free the pointer it
// hands out.
template <typename T>
class OwnedCube {
 public:
  OwnedCube() = default;
  OwnedCube(int len, int width, int height) { Reset(len, width, height); }
  ~OwnedCube() { Release(); }
  OwnedCube(const OwnedCube&) = delete;
  OwnedCube& operator=(const OwnedCube&) = delete;
  OwnedCube(OwnedCube&& other) noexcept { Take(other); }
  OwnedCube& operator=(OwnedCube&& other) noexcept {
    if (this != &other) {
      Release();
      Take(other);
    }
    return *this;
  }

  // Frees the old cube, then makes len by width by height cleared elements
  // (negative counts count as 0). When the making throws the holder stays
  // empty.
  void Reset(int len, int width, int height) {
    Release();
    data_ = owned_detail::MakeCube(static_cast<T***>(nullptr), len, width, height);
    len_ = len > 0 ? len : 0;
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
  }
  void Release() {
    if (data_ != nullptr) free_cube(data_, len_, width_);
    data_ = nullptr;
    len_ = width_ = height_ = 0;
  }

  T*** get() const { return data_; }
  operator T***() const { return data_; }
  int len() const { return len_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void Take(OwnedCube& other) {
    data_ = std::exchange(other.data_, nullptr);
    len_ = std::exchange(other.len_, 0);
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
  }

  T*** data_ = nullptr;
  int len_ = 0;
  int width_ = 0;
  int height_ = 0;
};
