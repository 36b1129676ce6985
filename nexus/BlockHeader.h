#pragma once

#include <istream>
#include <string>
#include <vector>

#include "data/CountLimits.h"
#include "data/MatrixFormat.h"

class DATA;

// A count of a DIMENSIONS command (NTAX, NCHAR) as written.
struct DimensionCount {
  enum class State { kMissing, kNotANumber, kOk };
  State state = State::kMissing;
  long value = 0;
};

// What the commands of a TAXA, CHARACTERS or DATA block have given so far.
struct BlockHeader {
  bool dimensions = false;  // a DIMENSIONS command was read
  DimensionCount ntax;
  DimensionCount nchar;
  bool interleave = false;  // FORMAT INTERLEAVE (or INTERLEAVE=YES)
  std::string transpose;    // FORMAT TRANSPOSE as written, empty when absent
  std::string datatype;     // FORMAT DATATYPE as written, empty when absent
  std::string matchchar;    // FORMAT MATCHCHAR as written (quotes taken off)
  MatrixFormat format;      // how the cells are written (DATATYPE, MATCHCHAR, GAP, MISSING)
  std::vector<std::string> taxlabels;  // TAXLABELS, names as written
};

// The command one call of ReadHeaderCommand read.
enum class HeaderCommand {
  kDimensions,  // NTAX / NCHAR taken into the header
  kFormat,      // INTERLEAVE, TRANSPOSE, DATATYPE, MATCHCHAR, GAP, MISSING taken into the header
  kTaxLabels,   // the names taken into the header
  kMatrix,      // MATRIX (as MATRIX, matrix or Matrix); the stream is left after the word
  kOther,       // any other command (TITLE, LINK, CHARLABELS, ...), passed over
  kBlockEnd,    // END; or ENDBLOCK; (consumed), or a BEGIN (left for the block scan)
  kFileEnd
};

// Reads one command of a TAXA, CHARACTERS or DATA block: its first word
// decides, everything up to its ';' belongs to it (quoted strings and
// comments included, so a keyword inside a label never counts).
HeaderCommand ReadHeaderCommand(std::istream& in, BlockHeader& header);

// Checks a count of a DIMENSIONS command: it must be a number in 1..limit.
// On failure prints a "***" warning naming the block and the count (`what`,
// e.g. "taxa") and returns false.
bool AcceptBlockCount(const char* block, const char* what, long limit, const DimensionCount& count,
                      int& n);

// True when DATA already holds arrays sized by its counts (a matrix was
// read), so that changing the counts without a new matrix would leave them
// inconsistent.
bool HasMatrix(const DATA* data);
