#pragma once

#include <istream>
#include <string>
#include <vector>

class DATA;
class NODE;
class HeuristicSearchClass;
struct ResultRequests;
struct UnresolvedTree;

// Readers of the NEXUS blocks. The run driver calls each with the stream
// placed just after the ';' that ends BEGIN and the block name; each leaves
// the stream where it stopped reading.

// TAXA: sets the taxa count (DIMENSIONS NTAX) and, when taxlabels is
// given, puts the names of its TAXLABELS command there as written (empty
// when it has none). Reads to the block's END; or ENDBLOCK;.
void GetTAXABlock(std::istream& in, DATA* data, std::vector<std::string>* taxlabels = nullptr);
// CHARACTERS and DATA: set the counts, find the MATRIX command and read its
// rows (one row per line through DATA::MakeMatrixFromFile, or interleaved).
// True when a matrix was read.
bool GetCHARACTERSBlock(std::istream& in, DATA* data, char* path);
bool GetDATABlock(std::istream& in, DATA* data, char* path);
// Outcome of a CHARACTERS or DATA block: the matrix was read, no MATRIX
// command came before the end of the file, or the block was passed over
// because its counts are unusable (a warning was printed; DATA is as it
// was, and the driver keeps its matrix flag).
enum class MatrixBlock { kRead, kNotFound, kSkipped };
// The two matrix readers with the skipped case told apart; the Get forms
// above return their result == MatrixBlock::kRead.
// With taxlabels (the names of a TAXA block's TAXLABELS), a row whose name
// differs from the name listed at its position gets a "***" warning naming
// both; the row's name stays the label.
MatrixBlock ReadCHARACTERSBlock(std::istream& in, DATA* data, char* path,
                                const std::vector<std::string>* taxlabels = nullptr);
MatrixBlock ReadDATABlock(std::istream& in, DATA* data, char* path,
                          const std::vector<std::string>* taxlabels = nullptr);
// ASSUMPTIONS: types, weights, exclusions, the stratigraphic character.
void GetAssumptionsBlock(std::istream& in, DATA* data);
void Set_Character_Type(std::istream& in, int type, DATA* data);
void Set_Character_Weight(std::istream& in, float w, DATA* data);
void Set_Excluded_Chrs(std::istream& in, DATA* data);
// MORVAKINE: the search settings, command by command, with their echo;
// always true. Stops at END; (or end;) or at the end of the file. The
// result commands (SCORE, TABLE, CONSENSUS, SVG) go to requests when given.
bool GetMORVAKINEBlock(std::istream& in, DATA* data, HeuristicSearchClass* search,
                       ResultRequests* requests = nullptr);
// TREES: every TREE command whose description is a complete tree of all
// taxa into slots 1..*count of list, in the order of the commands. On entry
// list is null or a list made by an earlier call with *count; it is freed
// and remade to hold exactly the trees of the block, so it can always be
// released with FreeTreeList(list, count). A block met before the taxa
// count is known is skipped with a warning and leaves list and count alone.
// The descriptions are read by ReadCladeFromFile (nexus/TreeDescription.h).
// A tree with a polytomy is refused from the list as every tree that is not
// binary is; with unresolved given, it is kept there (the list replaced)
// for a constraint or the scoring of its best resolution (say_polytomies
// false: without the refusal line, where that is what the reader wants).
// list_names, when given, gets the names of the trees of the list (entry
// k-1 for tree k).
void GetTREESBlock(std::istream& in, NODE**& list, DATA* data, int* count,
                   std::vector<UnresolvedTree>* unresolved = nullptr, bool say_polytomies = true,
                   std::vector<std::string>* list_names = nullptr);
