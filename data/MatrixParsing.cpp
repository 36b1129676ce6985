#include "data/DATA.h"

bool DATA::MakeMatrixFromFile(char*, long) { return false; }
bool DATA::MakeMatrixFromFile(char*) { return false; }
void DATA::GetTaxonNameFromFile(FILE*, int*) {}
bool DATA::GetStateFromFile(FILE*, int*, int*) { return false; }
bool DATA::ChrToState(char*, int*) { return false; }
void DATA::StateToChr(int*, char* text) { text[0] = '\0'; }
void DATA::AddChrsToMatrix(int) {}
void DATA::StateError(int, int, int) const { throw 0; }
