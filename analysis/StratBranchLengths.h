#pragma once

class DATA;
class NODE;

// Branch lengths from the intervals: the branch above a node runs from its
// ancestor's date to the node's date, a tip's to its last appearance; 0 for
// the root and where either end is undated. Needs the strat ranges and
// current internal dates (a scoring of the tree).
void MakeStratBL(NODE* tree, DATA* data);
