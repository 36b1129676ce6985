#pragma once

#include <memory>

#include "util/Alloc.h"
#include "util/OwnedHandle.h"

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

// The release of a matrix, with the counts it was made with.
template <typename T>
struct MatrixFree {
  int rows;
  int cols;
  void operator()(T** m) const { free_matrix(m, rows); }
};

}  // namespace owned_detail

// A matrix of the allocation family (bmatrix, ullmatrix, smatrix, ...) that
// knows its counts and frees itself with free_matrix for the rows it was
// made with, whatever counts its owner holds meanwhile. It hands out the raw
// T** the operations take: it converts to T** and is indexed like one.
// Empty (null, 0 by 0) until Reset; a move leaves the source empty. Never
// free the pointer it hands out.
template <typename T>
class OwnedMatrix : public OwnedHandle<T**, owned_detail::MatrixFree<T>> {
 public:
  OwnedMatrix() = default;
  OwnedMatrix(int rows, int cols) { Reset(rows, cols); }

  // Frees the old matrix, then makes rows by cols elements (negative counts
  // count as 0). When the making throws the holder stays empty.
  void Reset(int rows, int cols) {
    this->Release();
    this->Hold(owned_detail::MakeMatrix(static_cast<T**>(nullptr), rows, cols),
               {rows > 0 ? rows : 0, cols > 0 ? cols : 0});
  }
  int rows() const { return this->Made() ? this->Made()->rows : 0; }
  int cols() const { return this->Made() ? this->Made()->cols : 0; }
};
