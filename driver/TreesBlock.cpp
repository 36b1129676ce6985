#include "driver/BlockReaders.h"

void GetTREESBlock(std::istream&, NODE**&, DATA*, int*) {}
