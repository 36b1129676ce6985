#pragma once

struct ConsensusTrees;

// Writes the consensus file to path (replaced): a comment with the table
// of how often each taxon is an ancestor, then a TREES block with the
// TRANSLATE table of labels[1..ntaxa] (quoted as the tree file quotes
// them) and the trees "strict" and
// "majority". source names the data in the comment. False (after a "***"
// message naming the file) when it cannot be written.
bool WriteConsensusFile(const ConsensusTrees& consensus, int ntaxa, char** labels,
                        const char* source, const char* path);
