#pragma once

#include <string>

struct CladeSupport;
struct ConsensusTrees;

// Writes the consensus file to path (replaced): a comment with the table
// of how often each taxon is an ancestor, then a TREES block with the
// TRANSLATE table of labels[1..ntaxa] (quoted as the tree file quotes
// them) and the trees "strict" and
// "majority". source names the data in the comment. With support (a
// resampling of the run), the same two trees follow once more as
// "strict_KIND" and "majority_KIND" (KIND bootstrap or jackknife), each
// clade labelled with its percentage among the pseudo-replicates. header,
// a NEXUS comment with its line end such as the run's record
// (RunProvenance), follows #NEXUS on a line of its own. False (after a
// "***" message naming the file) when it cannot be written.
bool WriteConsensusFile(const ConsensusTrees& consensus, int ntaxa, char** labels,
                        const char* source, const char* path,
                        const std::string& header = std::string(),
                        const CladeSupport* support = nullptr);
