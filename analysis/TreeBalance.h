#pragma once

class NODE;
class DATA;

// Normalised Colless index of a tree array: 0 for a balanced four-taxon
// tree, 1 for a pectinate tree.
float CollessTreeBalance(NODE* tree, int* ntaxa);
// Post-order walk: clade sizes into size[] by node index, imbalances summed.
void CladeRichnessMachine(NODE* node, int* size, float& sum);
// Share of the clades of the first tree (root excluded) found in the second.
float ConsensusForkIndex(NODE* a, NODE* b, int* ntaxa);
