/*
 * Reports success at once, leaving stream, data and search settings untouched.
 */
#include "driver/BlockReaders.h"

bool GetMORVAKINEBlock(std::istream&, DATA*, HeuristicSearchClass*) { return true; }
