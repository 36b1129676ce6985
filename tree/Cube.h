#pragma once

#include "tree/NODE.h"

// A cube tables the clades of one tree: 2*ntaxa rows (nodes) by ntaxa+1
// columns (taxa); cell [0][0] is a mark used by the search.

void AddTreeToCube(NODE* tree, bool** cube, int* ntaxa);
// Post-order: each internal row becomes the union of its descendants' rows.
void AddToCubeMachine(NODE* node, bool** cube, int* ntaxa);
// True when both tabled trees have the same set of clades.
bool CompareCubes(bool** a, bool** b, int* ntaxa);
// Number of distinct rooted topologies among trees 1..count of a list.
int CountTopologies(NODE** list, int* count, int* ntaxa);
// True when tips 1..ntaxa carry the same fixed marks in both trees.
bool CompareAncs(NODE* a, NODE* b, int* ntaxa);
bool CompareTopologies(NODE* a, NODE* b, int* ntaxa);
void PrintCube(bool** cube, int* ntaxa);
