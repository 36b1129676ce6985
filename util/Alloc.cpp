/*
 * Builds and releases the zeroed arrays, matrices and cubes of built-in types that the named
 * wrappers at the end hand out, and turns a hopeless request into a reportable error. The matrix
 * and cube templates first pass their estimated size to RequireMemory, which compares large
 * requests with AvailableMemory and throws MemoryShortfall before anything is allocated. That
 * exception carries the text in current_advice, shared state that MemoryAdvice objects set and
 * restore in nested scopes. ReportOutOfMemory prints the outcome. Release needs the same outer
 * counts as creation, because the arrays do not store their sizes.
 */
#include "util/Alloc.h"

#include <unistd.h>

#include <fstream>
#include <iomanip>
#include <iostream>
#include <limits>
#include <new>
#include <string>
#include <utility>

namespace {

// Negative counts never reach the allocator as huge sizes: they make empty
// arrays, like a count of zero.
inline int Count(int n) { return n > 0 ? n : 0; }

// Bookkeeping of the allocator for each block, as counted by RequireMemory.
const long double kBlockOverhead = 16;

template <typename T>
T* MakeVector(int n, bool clear) {
  // A count of zero still gives a non-null pointer, which has to be released like any other. The
  // elements start indeterminate for these built-in types, hence the separate clearing pass.
  T* v = new T[Count(n)];
  if (clear) {
    for (int i = 0; i < Count(n); i++) v[i] = T();
  }
  return v;
}

template <typename T>
T** MakeMatrix(int rows, int cols, bool clear) {
  // The long double cast keeps the product from overflowing int. With 8-byte pointers, 1000 rows
  // of 1000 floats count as 1000 * (4000 + 8 + 16) = 4,024,000 bytes, too few for RequireMemory to
  // look further.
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
  RequireMemory(CubeMemory(len, width, height, sizeof(T)));
  T*** q = new T**[Count(len)];
  for (int i = 0; i < Count(len); i++) q[i] = new T*[Count(width)];
  for (int i = 0; i < Count(len); i++)
    for (int j = 0; j < Count(width); j++) q[i][j] = new T[Count(height)];
  for (int i = 0; i < Count(len); i++)
    for (int j = 0; j < Count(width); j++)
      for (int k = 0; k < Count(height); k++) q[i][j][k] = T();
  return q;
}

// Accepts null. rows must be the count given to the maker: a smaller one leaks rows, a larger one
// reads past the row pointers.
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
  // The pointer arrays go only after their rows, since they hold the sole addresses of those rows.
  for (int i = 0; i < Count(len); i++) delete[] q[i];
  delete[] q;
}

}  // namespace

namespace {

std::string current_advice;

long double Mib(long double bytes) { return bytes / (1024.0L * 1024.0L); }

}  // namespace

// Reads a key and a number per line and drops the rest, such as the unit. A file that cannot be
// opened, or a line that does not fit this pattern, ends the loop and leads to the physical memory
// figure.
long double AvailableMemory(const char* meminfo) {
  std::ifstream in(meminfo);
  std::string key;
  long double kib;
  while (in >> key >> kib) {
    if (key == "MemAvailable:") return kib * 1024.0L;
    in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || page_size <= 0) return -1;
  return static_cast<long double>(pages) * page_size;
}

// For example, 2 x 3 rows of 4 four-byte cells give 6 * (16 + 8 + 16) = 240 bytes with 8-byte
// pointers.
long double CubeMemory(int len, int width, int height, std::size_t cell) {
  // Every row pointer has the size of a pointer to the cell type.
  return (long double)Count(len) * Count(width) *
         (Count(height) * (long double)cell + sizeof(void*) + kBlockOverhead);
}

void RequireMemory(long double bytes) {
  // Small requests are left to the allocator itself.
  if (bytes < 64.0L * 1024 * 1024) return;
  const long double available = AvailableMemory();
  // A request equal to the available amount passes, and a negative figure (unknown) disables the
  // check. The advice is copied into the exception, so it outlives the MemoryAdvice objects
  // destroyed while the stack unwinds.
  if (available >= 0 && bytes > available) throw MemoryShortfall(bytes, available, current_advice);
}

// Saves the advice in force before replacing it, so these objects must be destroyed in reverse
// order of creation, as scoped locals are.
MemoryAdvice::MemoryAdvice(std::string advice) : previous_(std::move(current_advice)) {
  current_advice = std::move(advice);
}

MemoryAdvice::~MemoryAdvice() { current_advice = std::move(previous_); }

void ReportOutOfMemory(const std::bad_alloc& error) {
  std::cout << "\n\n***\tOut of memory: the data set is too large for this machine. "
               "MorvaKine stopped.\n";
  // A plain bad_alloc from operator new has no figures, so it gets only the general line above.
  if (const auto* shortfall = dynamic_cast<const MemoryShortfall*>(&error)) {
    std::cout << "***\tThis step of the run needs " << std::fixed << std::setprecision(0)
              << Mib(shortfall->needed) << " MiB of memory; " << Mib(shortfall->available)
              << " MiB are available.";
    // Puts back the stream's default number format and precision of 6, not whatever the caller had
    // set.
    std::cout.unsetf(std::ios::floatfield);
    std::cout << std::setprecision(6);
    if (!shortfall->advice.empty()) std::cout << " " << shortfall->advice;
    std::cout << "\n";
  }
  std::cout << std::flush;
}

bool* bvector(int n) { return MakeVector<bool>(n, true); }
bool** bmatrix(int rows, int cols) { return MakeMatrix<bool>(rows, cols, true); }
bool*** bcube(int len, int width, int height) { return MakeCube<bool>(len, width, height); }
int* ivector(int n) { return MakeVector<int>(n, true); }
int** imatrix(int rows, int cols) { return MakeMatrix<int>(rows, cols, true); }
int*** icube(int len, int width, int height) { return MakeCube<int>(len, width, height); }
unsigned short* usvector(int n) { return MakeVector<unsigned short>(n, true); }
unsigned short** usmatrix(int rows, int cols) {
  return MakeMatrix<unsigned short>(rows, cols, true);
}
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

// The height is not needed, because delete[] releases each innermost row whole.
void free_cube(bool*** q, int len, int width) { FreeCube(q, len, width); }
void free_cube(int*** q, int len, int width) { FreeCube(q, len, width); }
void free_cube(unsigned short*** q, int len, int width) { FreeCube(q, len, width); }
void free_cube(float*** q, int len, int width) { FreeCube(q, len, width); }
