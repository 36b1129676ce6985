#include <iostream>
#include <string>
#include <vector>

#include "data/DATA.h"
#include "nexus/BlockHeader.h"
#include "nexus/BlockReaders.h"
#include "nexus/NexusTokens.h"

// The TAXA block gives the taxa count (DIMENSIONS NTAX) and, in TAXLABELS,
// the names the matrix rows are expected to give in the same order; the
// labels themselves come from the matrix rows. Other commands (TITLE, ...)
// are passed over.
void GetTAXABlock(std::istream& in, DATA* data, std::vector<std::string>* taxlabels) {
  std::cout << "\tReading TAXA Block...\n";
  if (taxlabels != nullptr) taxlabels->clear();
  BlockHeader header;
  bool counted = false;
  for (;;) {
    const HeaderCommand command = ReadHeaderCommand(in, header);
    if (command == HeaderCommand::kBlockEnd || command == HeaderCommand::kFileEnd) break;
    if (command == HeaderCommand::kMatrix) {
      if (!SkipCommand(in)) break;
      continue;
    }
    if (command != HeaderCommand::kDimensions || counted) continue;
    int n = 0;
    if (!AcceptBlockCount("TAXA", "taxa", kMaxTaxaCount, header.ntax, n)) return;
    if (HasMatrix(data) && n != *data->GetNTaxa()) {
      std::cout << "\t*** TAXA block: " << n << " taxa differ from the " << *data->GetNTaxa()
                << " of the matrix already read; counts kept\n";
      return;
    }
    data->SetNTaxa(n);
    std::cout << "\t\t" << n << " taxa\n";
    std::cout << "\tTAXA Block Read.\n";
    counted = true;
  }
  if (!counted) {
    int n = 0;
    AcceptBlockCount("TAXA", "taxa", kMaxTaxaCount, header.ntax, n);
    return;
  }
  if (taxlabels != nullptr) *taxlabels = header.taxlabels;
}
