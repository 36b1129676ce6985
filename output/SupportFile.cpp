/*
 * Turns clade support and, when given, the run's consensus trees into one NEXUS text and hands it
 * to the file writer. The text is a bracketed comment with the method and two frequency tables,
 * then a TREES block whose trees carry the support as clade labels. It is gathered in a string
 * stream first, so the statements run in the order of the file.
 */
#include "output/SupportFile.h"

#include <cstdio>
#include <sstream>

#include "analysis/CladeSupport.h"
#include "analysis/Consensus.h"
#include "analysis/SupportConsensus.h"
#include "output/NexusLabel.h"
#include "output/WriteTextFile.h"

namespace {

std::string OneDecimal(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

}  // namespace

const char* SupportName(const CladeSupport& support) {
  // Decay leaves the switch instead of returning inside it, so the last return also serves a value
  // outside the enumeration.
  switch (support.kind) {
    case CladeSupport::Kind::kBootstrap:
      return "bootstrap";
    case CladeSupport::Kind::kJackknife:
      return "jackknife";
    case CladeSupport::Kind::kDecay:
      break;
  }
  return "decay";
}

bool WriteSupportFile(const CladeSupport& support, const std::string& method,
                      const ConsensusTrees* run_consensus, int ntaxa, char** labels,
                      const char* source, const char* path, const std::string& header) {
  std::ostringstream out;
  const int n = support.replicates;
  out << "#NEXUS\n" << header << "\n";
  // The bracket opened here stays open until the one written just before BEGIN TREES. Source,
  // method and taxon labels pass through CommentSafe because a stray closing bracket in them would
  // end the NEXUS comment early.
  out << "[Clade support (" << SupportName(support) << ") of " << CommentSafe(source) << ".\n"
      << CommentSafe(method.c_str()) << "\n"
      << " Each pseudo-replicate counts once: each of its k optimal trees weighs 1/k.\n"
      << " support: the majority-rule consensus of the " << n
      << " pseudo-replicates (clades in more than half of them), each clade labelled with its "
         "percentage.\n";
  if (run_consensus != nullptr) {
    out << " strict, majority: the strict and majority-rule consensus of the run's own "
        << run_consensus->ntrees
        << " optimal trees, each clade labelled with its percentage among the pseudo-replicates "
           "(0: in none).\n";
  }
  out << "\n Frequency of every clade found (percent of the " << n << " pseudo-replicates):\n"
      << "\tpercent\ttaxa\n";
  for (const CladeSupport::Clade& c : support.clades) {
    out << "\t" << OneDecimal(c.value) << "\t";
    for (std::size_t i = 0; i < c.taxa.size(); ++i) out << (i > 0 ? " " : "") << c.taxa[i];
    out << "\n";
  }
  out << "\n How often each taxon is an ancestor (percent of the " << n
      << " pseudo-replicates):\n\ttaxon\tlabel\tpercent\n";
  for (int t = 1; t <= ntaxa; ++t) {
    // A taxon number past the end of the vector counts as 0.0, so the table still has a row for
    // each taxon from 1 to ntaxa.
    const double p = static_cast<std::size_t>(t) < support.ancestor_percent.size()
                         ? support.ancestor_percent[static_cast<std::size_t>(t)]
                         : 0.0;
    out << "\t" << t << "\t" << CommentSafe(labels[t]) << "\t" << OneDecimal(p) << "\n";
  }
  out << "]\n\nBEGIN TREES;\n\n" << TranslateTable(ntaxa, labels);
  out << "\tTREE\tsupport = \t[&R]\t"
      << ConsensusDescription(SupportMajorityTree(support, ntaxa), true) << ";\n";
  // The same test as for the explanation in the comment block, so strict and majority are
  // described exactly when they are written.
  if (run_consensus != nullptr) {
    out << "\tTREE\tstrict = \t[&R]\t"
        << ConsensusDescription(LabelledWithSupport(run_consensus->strict, support), true) << ";\n";
    out << "\tTREE\tmajority = \t[&R]\t"
        << ConsensusDescription(LabelledWithSupport(run_consensus->majority, support), true)
        << ";\n";
  }
  out << "\nEND;\n";
  return WriteTextFile(path, out.str(), "the support file", "the support was not written");
}
