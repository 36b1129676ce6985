#pragma once

#include <cstddef>
#include <cstdint>
#include <streambuf>

// One whole reading of a NEXUS text as the program does it, for the fuzzing
// target and the regression runner: the text is written to a file in the
// working directory, read through the block scan and every block reader,
// and, when it gives a matrix of at most kFuzzSearchTaxa taxa and
// kFuzzSearchCells cells, searched with a bounded search (one replicate,
// fixed seed, small tree limits, the heuristic ancestor search above
// kFuzzExhaustiveCells).
// Standard input is empty during the run (a waiting prompt sees its end),
// standard output goes to `out` (discarded when null). The working
// directory receives the input file, the tree file and trees_temp.nex.
// Returns the exit status the program would end with.

// Largest taxon count that is searched; larger matrices are only read.
const int kFuzzSearchTaxa = 8;
// Largest matrix (taxa times characters) that is searched, 8 taxa of
// 16,384 characters. The search scores each tree over every character:
// under the sanitizers 8 taxa of 16,000 characters take half a second, of
// 120,000 four seconds, and rows cut short (their missing cells count as
// '?') let a small input declare a million. Larger matrices are only read.
const long kFuzzSearchCells = 131072;
// Largest matrix searched with the exhaustive ancestor search when the
// input asks for it (8 taxa of 2,048 characters); a larger one is searched
// with the heuristic ancestor search. The exhaustive search scores every
// assignment of ancestors of every tree it judges over every character:
// the cost of one input then grows with its cells times 2^taxa.
const long kFuzzExhaustiveCells = 16384;

int RunNexusBytes(const uint8_t* bytes, size_t size, std::streambuf* out);
