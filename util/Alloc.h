#pragma once

// Typed array helpers. Vectors are one block; a matrix is an array of row
// pointers, each row its own block; a cube is an array of matrices. Every
// maker clears its elements to zero except smatrix, whose rows are character
// buffers the caller fills. Each maker has a matching release function that
// takes the same outer counts. Memory comes from the throwing operator new.

#include <cstddef>
#include <new>
#include <string>
#include <utility>

// The exhaustion RequireMemory reports: how much was asked for, how much
// the machine had available then, and what the run can do about it (the
// advice of the MemoryAdvice in force, empty when there is none).
class MemoryShortfall : public std::bad_alloc {
 public:
  MemoryShortfall(long double asked, long double free, std::string what_to_do)
      : needed(asked), available(free), advice(std::move(what_to_do)) {}
  const char* what() const noexcept override { return "memory request beyond available memory"; }
  long double needed;
  long double available;
  std::string advice;
};

// Throws MemoryShortfall when `bytes` exceed the memory available now. The
// system grants memory lazily, so an array made of many small blocks whose
// total cannot fit would otherwise not fail when it is asked for but end
// the process when it is touched. The makers below call it for their whole
// array; callers that make several arrays at once may call it for the sum.
void RequireMemory(long double bytes);

// The memory a cube of the makers below takes: len x width rows of height
// cells of `cell` bytes, with their row pointers and the allocator's
// bookkeeping for each row. It is what the cube makers ask RequireMemory for.
long double CubeMemory(int len, int width, int height, std::size_t cell);

// The memory a new request can use, in bytes: the system's estimate of
// available memory (MemAvailable in the meminfo file, which counts free
// memory and the caches it can drop) or, where the system does not give
// it, the physical memory. Negative when neither is known.
long double AvailableMemory(const char* meminfo = "/proc/meminfo");

// While one lives, a MemoryShortfall carries its advice: a sentence saying
// how the run's settings can need less memory.
class MemoryAdvice {
 public:
  explicit MemoryAdvice(std::string advice);
  ~MemoryAdvice();
  MemoryAdvice(const MemoryAdvice&) = delete;
  MemoryAdvice& operator=(const MemoryAdvice&) = delete;

 private:
  std::string previous_;
};

// The "***" lines for an exhausted memory: the run stops; for a
// MemoryShortfall also how much was needed and available, and the advice.
void ReportOutOfMemory(const std::bad_alloc& error);

bool* bvector(int n);
bool** bmatrix(int rows, int cols);
bool*** bcube(int len, int width, int height);
int* ivector(int n);
int** imatrix(int rows, int cols);
int*** icube(int len, int width, int height);
unsigned short* usvector(int n);
unsigned short** usmatrix(int rows, int cols);
unsigned short*** uscube(int len, int width, int height);
unsigned long* ulvector(int n);
unsigned long** ulmatrix(int rows, int cols);
unsigned long long** ullmatrix(int rows, int cols);
float* fvector(int n);
float** fmatrix(int rows, int cols);
float*** fcube(int len, int width, int height);
double* dvector(int n);
double** dmatrix(int rows, int cols);
char* svector(int n);
char** smatrix(int rows, int cols);

void free_vector(bool* v);
void free_vector(int* v);
void free_vector(unsigned short* v);
void free_vector(unsigned long* v);
void free_vector(float* v);
void free_vector(double* v);
void free_vector(char* v);

void free_matrix(bool** m, int rows);
void free_matrix(int** m, int rows);
void free_matrix(unsigned short** m, int rows);
void free_matrix(unsigned long** m, int rows);
void free_matrix(unsigned long long** m, int rows);
void free_matrix(float** m, int rows);
void free_matrix(double** m, int rows);
void free_matrix(char** m, int rows);

void free_cube(bool*** q, int len, int width);
void free_cube(int*** q, int len, int width);
void free_cube(unsigned short*** q, int len, int width);
void free_cube(float*** q, int len, int width);
