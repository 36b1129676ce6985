#pragma once

#include "tree/NODE.h"

// A cube tables the clades of one tree: 2*ntaxa rows (nodes) by ntaxa+1
// columns (taxa); cell [0][0] is a mark used by the search.

// Tables the tree held in the array: the diagonal of every tip row, then
// the internal rows. Mark [0][0] and the tips' other cells stay as they are.
void AddTreeToCube(NODE* tree, bool** cube, int* ntaxa);
// Post-order: each internal row becomes the union of its descendants' rows.
void AddToCubeMachine(NODE* node, bool** cube, int* ntaxa);
// True when both tabled trees have the same set of clades (rooted
// topology); node numbers and fixed marks play no part.
bool CompareCubes(bool** a, bool** b, int* ntaxa);
// Number of distinct rooted topologies among trees 1..count of a list.
int CountTopologies(NODE** list, int* count, int* ntaxa);
// True when tips 1..ntaxa carry the same fixed marks in both trees.
bool CompareAncs(NODE* a, NODE* b, int* ntaxa);
// Tables both trees in fresh cubes and compares them.
bool CompareTopologies(NODE* a, NODE* b, int* ntaxa);
// Console dump of the internal rows as 0/1 cells.
void PrintCube(bool** cube, int* ntaxa);
