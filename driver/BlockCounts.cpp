/*
 * Reads a count straight from the stream and checks its range, and tells whether DATA already
 * holds arrays that depend on the counts. A rejected count leaves n as it was.
 */
#include "driver/BlockCounts.h"

#include <iostream>

#include "data/DATA.h"
#include "driver/NexusStream.h"

bool ReadBlockCount(std::istream& in, const char* block, const char* what, long limit, int& n) {
  long value = 0;
  switch (ReadCount(in, value)) {
    case CountRead::kNoEquals:
      std::cout << "\t*** " << block << " block: no '=' with the " << what
                << " count found; block skipped\n";
      return false;
    case CountRead::kNotANumber:
      std::cout << "\t*** " << block << " block: " << what
                << " count is not a number; block skipped\n";
      return false;
    case CountRead::kOk:
      break;
  }
  // Tested while still a long, since narrowing to int first could turn a huge count into one that
  // passes.
  if (value < 1 || value > limit) {
    std::cout << "\t*** " << block << " block: " << what << " count " << value
              << " is not in 1.." << limit << "; block skipped\n";
    return false;
  }
  n = static_cast<int>(value);
  return true;
}

bool HasMatrix(const DATA* data) {
  return data->PassMatrix() != nullptr || data->taxon_labels != nullptr;
}
