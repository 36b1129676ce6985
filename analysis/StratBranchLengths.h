#pragma once

class DATA;
class NODE;

// Branch lengths from the intervals: the branch above a node runs from its
// ancestor's date to the node's date, a tip's to its last appearance (its
// range runs through to there); a tip placed as an ancestor stands at its
// node, on a branch of 0; 0 for the root and where either end is undated.
// Needs the strat ranges and current internal dates (a scoring of the
// tree).
void MakeStratBL(NODE* tree, DATA* data);

// Dates the internal nodes as the scoring dates them (each at the first
// appearance of the earliest taxon below it) and sets the branch lengths of
// MakeStratBL. Returns the root's interval, -1 when the tree cannot be dated
// (no stratigraphic ranges, or every taxon undated).
int DateStratBL(NODE* tree, DATA* data);
