#pragma once

#include <istream>

class DATA;
class NODE;
class HeuristicSearchClass;

// Readers of the NEXUS blocks. The run driver calls each with the stream
// placed just after the ';' that ends BEGIN and the block name; each leaves
// the stream where it stopped reading.

// TAXA: sets the taxa count.
void GetTAXABlock(std::istream& in, DATA* data);
// CHARACTERS and DATA: set the counts, find MATRIX and hand the byte offset
// of the first row to DATA::MakeMatrixFromFile. True when a matrix was read.
bool GetCHARACTERSBlock(std::istream& in, DATA* data, char* path);
bool GetDATABlock(std::istream& in, DATA* data, char* path);
// ASSUMPTIONS: types, weights, exclusions, the stratigraphic character.
void GetAssumptionsBlock(std::istream& in, DATA* data);
void Set_Character_Type(std::istream& in, int type, DATA* data);
void Set_Character_Weight(std::istream& in, float w, DATA* data);
void Set_Excluded_Chrs(std::istream& in, DATA* data);
// MORVAKINE: the search settings; always true.
bool GetMORVAKINEBlock(std::istream& in, DATA* data, HeuristicSearchClass* search);
// TREES: every TREE command into slots 1..*count of list. The list is
// (re)made by the reader to hold exactly the trees of the block, so it can
// always be released with FreeTreeList(list, count).
void GetTREESBlock(std::istream& in, NODE**& list, DATA* data, int* count);
void ReadCladeFromFile(std::istream& in, NODE* tree, int* ntaxa);
void ReadCladeMachine(std::istream& in, NODE* tree, int k, int& last, int* ntaxa);
