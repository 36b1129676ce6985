#pragma once

#include <string>

struct CladeSupport;
struct ConsensusTrees;

// The name a kind of support goes by in the files: "bootstrap",
// "jackknife" or "decay".
const char* SupportName(const CladeSupport& support);

// Writes the support file to path (replaced): a comment with `method` (how
// the pseudo-replicates were made, one or more lines), the frequency of
// every clade found and how often each taxon is an ancestor, then a TREES
// block with the TRANSLATE table of labels[1..ntaxa] and the trees
// "support" (the majority-rule consensus of the pseudo-replicates, each
// clade labelled with its rounded percentage) and, when run_consensus is
// given, "strict" and "majority" (the run's own consensus trees, each clade
// labelled with its percentage among the pseudo-replicates). source names
// the data; header, a NEXUS comment with its line end such as the run's
// record (RunProvenance), follows #NEXUS on a line of its own. False
// (after a "***" message naming the file) when it cannot be written.
bool WriteSupportFile(const CladeSupport& support, const std::string& method,
                      const ConsensusTrees* run_consensus, int ntaxa, char** labels,
                      const char* source, const char* path,
                      const std::string& header = std::string());
