#include "data/DATA.h"

void DATA::PrintMatrix() {}
void DATA::PrintFullMatrix() {}
void DATA::PrintSingleChr(int) {}
void DATA::PrintPolymorph() const {}
void DATA::PrintNStatesPerTaxon() {}
void DATA::PrintInclusion() const {}
void DATA::PrintInfChr() const {}
void DATA::PrintNStates() const {}
void DATA::BootstrapMatrixByTaxa() {}
void DATA::BootstrapMatrixByChrs() {}
