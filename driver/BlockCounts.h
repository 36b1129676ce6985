#pragma once

#include <istream>

#include "data/CountLimits.h"

class DATA;

// Reads one count of a block (the count step: up to the next '=', then a
// number) and checks that it lies in 1..limit. On failure prints a "***"
// warning naming the block and the count (`what`, e.g. "taxa") and returns
// false; the stream is left readable for the block scan.
bool ReadBlockCount(std::istream& in, const char* block, const char* what, long limit, int& n);

// True when DATA already holds arrays sized by its counts (a matrix was
// read), so that changing the counts without a new matrix would leave them
// inconsistent.
bool HasMatrix(const DATA* data);
