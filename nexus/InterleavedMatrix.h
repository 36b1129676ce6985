#pragma once

#include <istream>

#include "data/MatrixFormat.h"

class DATA;

// Reads an interleaved matrix (FORMAT INTERLEAVE): the rows come in parts,
// each part holding a row for every taxon with the cells of a run of
// characters, the names repeated in every part; blank lines between parts
// are optional. The stream is placed just after the MATRIX word and is left
// after the ';' that ends the matrix. The parts are joined into one row per
// taxon, in the order of the first part, and read by the matrix store as a
// matrix in one-row-per-line layout would be, so both layouts give the same
// data. A part that misses a taxon or names one the first part does not
// have, or a taxon whose parts hold other than nchrs cells, is reported on
// a "***" line naming the block, the taxon and the part, and the run ends
// (status 1): such a matrix cannot be trusted. The cells are read as format
// says. True when a matrix was read.
bool ReadInterleavedMatrix(std::istream& in, DATA* data, const char* block,
                           const MatrixFormat& format = MatrixFormat());
