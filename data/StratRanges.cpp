#include "data/DATA.h"

void DATA::MakeStrat() {}
void DATA::MakeStratSVP() {}
void DATA::PrintStrat() const {}
