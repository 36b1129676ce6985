#pragma once

#include <istream>
#include <string>
#include <vector>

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
// Outcome of a CHARACTERS or DATA block: the matrix was read, no MATRIX
// command came before the end of the file, or the block was passed over
// because its counts are unusable (a warning was printed; DATA is as it
// was, and the driver keeps its matrix flag).
enum class MatrixBlock { kRead, kNotFound, kSkipped };
// The two matrix readers with the skipped case told apart; the Get forms
// above return their result == MatrixBlock::kRead.
MatrixBlock ReadCHARACTERSBlock(std::istream& in, DATA* data, char* path);
MatrixBlock ReadDATABlock(std::istream& in, DATA* data, char* path);
// ASSUMPTIONS: types, weights, exclusions, the stratigraphic character.
void GetAssumptionsBlock(std::istream& in, DATA* data);
void Set_Character_Type(std::istream& in, int type, DATA* data);
void Set_Character_Weight(std::istream& in, float w, DATA* data);
void Set_Excluded_Chrs(std::istream& in, DATA* data);
// MORVAKINE: the search settings, command by command, with their echo;
// always true. Stops at END; (or end;) or at the end of the file.
bool GetMORVAKINEBlock(std::istream& in, DATA* data, HeuristicSearchClass* search);
// TREES: every TREE command whose description is a complete tree of all
// taxa into slots 1..*count of list, in the order of the commands. On entry
// list is null or a list made by an earlier call with *count; it is freed
// and remade to hold exactly the trees of the block, so it can always be
// released with FreeTreeList(list, count). A block met before the taxa
// count is known is skipped with a warning and leaves list and count alone.
void GetTREESBlock(std::istream& in, NODE**& list, DATA* data, int* count);
// Reads one tree description (from the stream's next '(' after blanks) into
// tree, a tree array of *ntaxa taxa; only the slots of the tree read are
// written. Tips are taxon numbers or, when labels (rows 1..*ntaxa) are
// given, taxon labels. True when the description is a binary tree of
// distinct taxa 1..*ntaxa (not all taxa need to be in it); otherwise tree
// is left as it was, the reason is put in fault (when given) and the
// character that stopped the reading is left in the stream.
bool ReadCladeFromFile(std::istream& in, NODE* tree, int* ntaxa, char** labels = nullptr,
                       std::string* fault = nullptr);

// What the clade reader keeps while it reads one description.
struct CladeReading {
  char** labels = nullptr;   // accepted in place of numbers (may be null)
  std::vector<bool> seen;    // tips met so far, by taxon number
  std::string fault;         // the first fault found; empty while none
};
// Reads the two items of the clade of node *ntaxa+k, whose '(' has been
// read, and its closing: "(a,b)", "(a)t" or "(a t)" with t a fixed tip
// (ancestor of a). Items are read in order, clades recursively (pre-order);
// last is the number of internal nodes given out. False on the first fault.
bool ReadCladeMachine(std::istream& in, NODE* tree, int k, int& last, int* ntaxa,
                      CladeReading& reading);
