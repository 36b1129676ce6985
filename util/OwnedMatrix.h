#pragma once

#include <utility>

#include "util/Alloc.h"

namespace owned_detail {

// The matrix maker of the allocation family for each element type; the
// null first argument only selects the type. Character rows are left as
// they come (smatrix), every other type is cleared.
inline bool** MakeMatrix(bool**, int rows, int cols) { return bmatrix(rows, cols); }
inline int** MakeMatrix(int**, int rows, int cols) { return imatrix(rows, cols); }
inline unsigned short** MakeMatrix(unsigned short**, int rows, int cols) {
  return usmatrix(rows, cols);
}
inline unsigned long** MakeMatrix(unsigned long**, int rows, int cols) {
  return ulmatrix(rows, cols);
}
inline unsigned long long** MakeMatrix(unsigned long long**, int rows, int cols) {
  return ullmatrix(rows, cols);
}
inline float** MakeMatrix(float**, int rows, int cols) { return fmatrix(rows, cols); }
inline double** MakeMatrix(double**, int rows, int cols) { return dmatrix(rows, cols); }
inline char** MakeMatrix(char**, int rows, int cols) { return smatrix(rows, cols); }

}  // namespace owned_detail

// A matrix of the allocation family (bmatrix, ullmatrix, smatrix, ...) that
// knows its counts and frees itself with free_matrix for the rows it was
// made with, whatever counts its owner holds meanwhile. It hands out the raw
// T** the operations take: it converts to T** and is indexed like one.
// Empty (null, 0 by 0) until Reset; a move leaves the source empty. Never
// free the pointer it hands out.
template <typename T>
class OwnedMatrix {
 public:
  OwnedMatrix() = default;
  OwnedMatrix(int rows, int cols) { Reset(rows, cols); }
  ~OwnedMatrix() { Release(); }
  OwnedMatrix(const OwnedMatrix&) = delete;
  OwnedMatrix& operator=(const OwnedMatrix&) = delete;
  OwnedMatrix(OwnedMatrix&& other) noexcept { Take(other); }
  OwnedMatrix& operator=(OwnedMatrix&& other) noexcept {
    if (this != &other) {
      Release();
      Take(other);
    }
    return *this;
  }

  // Frees the old matrix, then makes rows by cols elements (negative counts
  // count as 0). When the making throws the holder stays empty.
  void Reset(int rows, int cols) {
    Release();
    data_ = owned_detail::MakeMatrix(static_cast<T**>(nullptr), rows, cols);
    rows_ = rows > 0 ? rows : 0;
    cols_ = cols > 0 ? cols : 0;
  }
  void Release() {
    if (data_ != nullptr) free_matrix(data_, rows_);
    data_ = nullptr;
    rows_ = cols_ = 0;
  }

  T** get() const { return data_; }
  operator T**() const { return data_; }
  int rows() const { return rows_; }
  int cols() const { return cols_; }

 private:
  void Take(OwnedMatrix& other) {
    data_ = std::exchange(other.data_, nullptr);
    rows_ = std::exchange(other.rows_, 0);
    cols_ = std::exchange(other.cols_, 0);
  }

  T** data_ = nullptr;
  int rows_ = 0;
  int cols_ = 0;
};
