/*
 * Builds a NEXUS file that carries the strict and majority consensus of a run's optimal trees. A
 * long bracketed comment explains the trees and tabulates ancestors, then a TREES block holds the
 * trees themselves. Given support values, it writes both topologies a second time with those
 * percentages as labels. The text is collected in memory first, and the return value is that of
 * the one write at the end.
 */
#include "output/ConsensusFile.h"

#include <sstream>
#include <string>

#include "analysis/CladeSupport.h"
#include "analysis/Consensus.h"
#include "analysis/SupportConsensus.h"
#include "output/NexusLabel.h"
#include "output/SupportFile.h"
#include "output/WriteTextFile.h"

bool WriteConsensusFile(const ConsensusTrees& consensus, int ntaxa, char** labels,
                        const char* source, const char* path, const std::string& header,
                        const CladeSupport* support) {
  std::ostringstream out;
  {
    const int m = consensus.ntrees;
    out << "#NEXUS\n" << header << "\n";
    // The bracket opened here stays open until the "]" after the ancestor table, so the source and
    // the taxon labels pass through CommentSafe: a bracket in them could end the comment early.
    out << "[Consensus of the " << m << " optimal trees of " << CommentSafe(source)
        << ", rooted; taxa placed as ancestors count as tips.\n"
        << " strict: the clades found in every tree.\n"
        << " majority: the clades found in more than half of the trees, each labelled with the "
           "percentage of trees that hold it.\n";
    // The names explained here must match those of the TREE commands below, which are built from
    // the same SupportName.
    if (support != nullptr) {
      out << " strict_" << SupportName(*support) << ", majority_" << SupportName(*support)
          << ": the same trees, each clade labelled with its percentage among the "
          << support->replicates << " " << SupportName(*support)
          << " pseudo-replicates (0: in none).\n";
    }
    out << "\n"
        << " How often each taxon is an ancestor among the " << m << " trees:\n"
        << "\ttaxon\tlabel\ttrees\tpercent\n";
    for (int t = 1; t <= ntaxa; ++t) {
      // Indexed by taxon number from 1, so the vector needs ntaxa + 1 entries.
      const int k = consensus.ancestor_trees[static_cast<std::size_t>(t)];
      out << "\t" << t << "\t" << CommentSafe(labels[t]) << "\t" << k << "\t" << Percent(k, m)
          << "\n";
    }
    // TRANSLATE has to come before the first TREE command of the block.
    out << "]\n\nBEGIN TREES;\n\n" << TranslateTable(ntaxa, labels);
    // The strict tree goes without percentages: its clades are in every tree, so each would read
    // 100.
    out << "\tTREE\tstrict = \t[&R]\t" << ConsensusDescription(consensus.strict, false) << ";\n";
    out << "\tTREE\tmajority = \t[&R]\t" << ConsensusDescription(consensus.majority, true) << ";\n";
    if (support != nullptr) {
      // The labels now count pseudo-replicates instead of optimal trees, so even strict clades can
      // differ and are labelled.
      out << "\tTREE\tstrict_" << SupportName(*support) << " = \t[&R]\t"
          << ConsensusDescription(LabelledWithSupport(consensus.strict, *support), true) << ";\n";
      out << "\tTREE\tmajority_" << SupportName(*support) << " = \t[&R]\t"
          << ConsensusDescription(LabelledWithSupport(consensus.majority, *support), true) << ";\n";
    }
    out << "\nEND;\n";
  }
  return WriteTextFile(path, out.str(), "the consensus file", "the consensus was not written");
}
