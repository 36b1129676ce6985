#include <iostream>

#include "data/DATA.h"
#include "driver/BlockCounts.h"
#include "driver/BlockReaders.h"

// Only the taxa count is taken from a TAXA block: the labels come from the
// matrix rows, so TAXLABELS is left for the block scan to pass over.
void GetTAXABlock(std::istream& in, DATA* data) {
  std::cout << "\tReading TAXA Block...\n";
  int n = 0;
  if (!ReadBlockCount(in, "TAXA", "taxa", kMaxTaxaCount, n)) return;
  if (HasMatrix(data) && n != *data->GetNTaxa()) {
    std::cout << "\t*** TAXA block: " << n << " taxa differ from the " << *data->GetNTaxa()
              << " of the matrix already read; counts kept\n";
    return;
  }
  data->SetNTaxa(n);
  std::cout << "\t\t" << n << " taxa\n";
  std::cout << "\tTAXA Block Read.\n";
}
