#include "output/ConsensusFile.h"

#include <sstream>
#include <string>

#include "analysis/Consensus.h"
#include "output/NexusLabel.h"
#include "output/WriteTextFile.h"

bool WriteConsensusFile(const ConsensusTrees& consensus, int ntaxa, char** labels,
                        const char* source, const char* path) {
  std::ostringstream out;
  {
    const int m = consensus.ntrees;
    out << "#NEXUS\n\n";
    out << "[Consensus of the " << m << " optimal trees of " << CommentSafe(source)
        << ", rooted; taxa placed as ancestors count as tips.\n"
        << " strict: the clades found in every tree.\n"
        << " majority: the clades found in more than half of the trees, each labelled with the "
           "percentage of trees that hold it.\n\n"
        << " How often each taxon is an ancestor among the " << m << " trees:\n"
        << "\ttaxon\tlabel\ttrees\tpercent\n";
    for (int t = 1; t <= ntaxa; ++t) {
      const int k = consensus.ancestor_trees[static_cast<std::size_t>(t)];
      out << "\t" << t << "\t" << CommentSafe(labels[t]) << "\t" << k << "\t" << Percent(k, m)
          << "\n";
    }
    out << "]\n\nBEGIN TREES;\n\n" << TranslateTable(ntaxa, labels);
    out << "\tTREE\tstrict = \t[&R]\t" << ConsensusDescription(consensus.strict, false) << ";\n";
    out << "\tTREE\tmajority = \t[&R]\t" << ConsensusDescription(consensus.majority, true)
        << ";\n\nEND;\n";
  }
  return WriteTextFile(path, out.str(), "the consensus file", "the consensus was not written");
}
