#include "util/Alloc.h"

#include <unistd.h>

#include <new>

namespace {

// Negative counts never reach the allocator as huge sizes: they make empty
// arrays, like a count of zero.
inline int Count(int n) { return n > 0 ? n : 0; }

// Bookkeeping of the allocator for each block, as counted by RequireMemory.
const long double kBlockOverhead = 16;

template <typename T>
T* MakeVector(int n, bool clear) {
  T* v = new T[Count(n)];
  if (clear) {
    for (int i = 0; i < Count(n); i++) v[i] = T();
  }
  return v;
}

template <typename T>
T** MakeMatrix(int rows, int cols, bool clear) {
  RequireMemory(Count(rows) * (Count(cols) * (long double)sizeof(T) + sizeof(T*) + kBlockOverhead));
  T** m = new T*[Count(rows)];
  for (int r = 0; r < Count(rows); r++) m[r] = new T[Count(cols)];
  if (clear) {
    for (int r = 0; r < Count(rows); r++)
      for (int c = 0; c < Count(cols); c++) m[r][c] = T();
  }
  return m;
}

template <typename T>
T*** MakeCube(int len, int width, int height) {
  RequireMemory((long double)Count(len) * Count(width) *
                (Count(height) * (long double)sizeof(T) + sizeof(T*) + kBlockOverhead));
  T*** q = new T**[Count(len)];
  for (int i = 0; i < Count(len); i++) q[i] = new T*[Count(width)];
  for (int i = 0; i < Count(len); i++)
    for (int j = 0; j < Count(width); j++) q[i][j] = new T[Count(height)];
  for (int i = 0; i < Count(len); i++)
    for (int j = 0; j < Count(width); j++)
      for (int k = 0; k < Count(height); k++) q[i][j][k] = T();
  return q;
}

template <typename T>
void FreeMatrix(T** m, int rows) {
  if (!m) return;
  for (int r = 0; r < Count(rows); r++) delete[] m[r];
  delete[] m;
}

template <typename T>
void FreeCube(T*** q, int len, int width) {
  if (!q) return;
  for (int i = 0; i < Count(len); i++)
    for (int j = 0; j < Count(width); j++) delete[] q[i][j];
  for (int i = 0; i < Count(len); i++) delete[] q[i];
  delete[] q;
}

}  // namespace

void RequireMemory(long double bytes) {
  // Small requests are left to the allocator itself.
  if (bytes < 64.0L * 1024 * 1024) return;
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || page_size <= 0) return;
  if (bytes > (long double)pages * page_size) throw std::bad_alloc();
}

bool* bvector(int n) { return MakeVector<bool>(n, true); }
bool** bmatrix(int rows, int cols) { return MakeMatrix<bool>(rows, cols, true); }
bool*** bcube(int len, int width, int height) { return MakeCube<bool>(len, width, height); }
int* ivector(int n) { return MakeVector<int>(n, true); }
int** imatrix(int rows, int cols) { return MakeMatrix<int>(rows, cols, true); }
int*** icube(int len, int width, int height) { return MakeCube<int>(len, width, height); }
unsigned short* usvector(int n) { return MakeVector<unsigned short>(n, true); }
unsigned short** usmatrix(int rows, int cols) { return MakeMatrix<unsigned short>(rows, cols, true); }
unsigned short*** uscube(int len, int width, int height) {
  return MakeCube<unsigned short>(len, width, height);
}
unsigned long* ulvector(int n) { return MakeVector<unsigned long>(n, true); }
unsigned long** ulmatrix(int rows, int cols) { return MakeMatrix<unsigned long>(rows, cols, true); }
unsigned long long** ullmatrix(int rows, int cols) {
  return MakeMatrix<unsigned long long>(rows, cols, true);
}
float* fvector(int n) { return MakeVector<float>(n, true); }
float** fmatrix(int rows, int cols) { return MakeMatrix<float>(rows, cols, true); }
float*** fcube(int len, int width, int height) { return MakeCube<float>(len, width, height); }
double* dvector(int n) { return MakeVector<double>(n, true); }
double** dmatrix(int rows, int cols) { return MakeMatrix<double>(rows, cols, true); }
char* svector(int n) { return MakeVector<char>(n, true); }
char** smatrix(int rows, int cols) { return MakeMatrix<char>(rows, cols, false); }

void free_vector(bool* v) { delete[] v; }
void free_vector(int* v) { delete[] v; }
void free_vector(unsigned short* v) { delete[] v; }
void free_vector(unsigned long* v) { delete[] v; }
void free_vector(float* v) { delete[] v; }
void free_vector(double* v) { delete[] v; }
void free_vector(char* v) { delete[] v; }

void free_matrix(bool** m, int rows) { FreeMatrix(m, rows); }
void free_matrix(int** m, int rows) { FreeMatrix(m, rows); }
void free_matrix(unsigned short** m, int rows) { FreeMatrix(m, rows); }
void free_matrix(unsigned long** m, int rows) { FreeMatrix(m, rows); }
void free_matrix(unsigned long long** m, int rows) { FreeMatrix(m, rows); }
void free_matrix(float** m, int rows) { FreeMatrix(m, rows); }
void free_matrix(double** m, int rows) { FreeMatrix(m, rows); }
void free_matrix(char** m, int rows) { FreeMatrix(m, rows); }

void free_cube(bool*** q, int len, int width) { FreeCube(q, len, width); }
void free_cube(int*** q, int len, int width) { FreeCube(q, len, width); }
void free_cube(unsigned short*** q, int len, int width) { FreeCube(q, len, width); }
void free_cube(float*** q, int len, int width) { FreeCube(q, len, width); }
