#pragma once

class NODE;
class DATA;
class SearchConstraint;

// An addition sequence is an int array 1..ntaxa holding a permutation of the
// taxon numbers.

void PutSimpleAdditionSequence(int* seq, int* ntaxa);
// Rejection sampling without replacement, drawing from the search's stream
// of draws (see util/RandomDraws.h).
void PutRandomAdditionSequence(int* seq, int* ntaxa);
// Consumes count random addition sequences from the stream exactly as
// PutRandomAdditionSequence draws them, without writing them anywhere.
void SkipRandomAdditionSequences(int* ntaxa, int count);
int* GetSimpleAdditionSequence(int* ntaxa);
int* GetRandomAdditionSequence(int* ntaxa);
int* GetStratAdditionSequence(DATA* data);
void PutStratAdditionSequence(int* seq, DATA* data);
void PutDefaultLadder(NODE* tree, int ntaxa);
// Builds in tree a complete tree of all taxa by stepwise addition in the
// order seq, each taxon at the place of least total debt, then ladderizes.
// False, the tree unfinished, when a stop was requested on the way. With a
// constraint a taxon is added only where the tree so far keeps every
// constraint clade (as far as its taxa are in), as PAUP* adds under
// constraints; such a place always exists: beside the node of the smallest
// clade that holds the taxon and some taxa added already. The last taxon
// also goes where the whole tree holds no forbidden clade
// (SearchConstraint::KeptWhileAdding); when no place does, it goes above
// the root, and the search refuses to start from that tree.
bool GetStepwiseAdditionTree(NODE* tree, int* seq, DATA* data,
                             SearchConstraint* constraint = nullptr);
