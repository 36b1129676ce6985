/*
 * Turns the character changes of a set of trees into one tab-separated table. Two kinds of row
 * share the thirteen columns of the header: for each tree the change rows come first, branch by
 * branch, then the character rows, and each kind leaves blank the columns that belong to the
 * other. The whole text is built in memory and handed over for writing in one call.
 */
#include "output/ChangesTable.h"

#include <sstream>
#include <string>

#include "output/ResultsTable.h"
#include "output/WriteTextFile.h"

namespace {

// The tabs written in both row kinds below follow this order, so a column added here needs its
// place in each of them.
const char kHeader[] =
    "tree\trecord\tbranch\tkind\ttaxa\tcharacter\tfrom\tto\tweight\tsteps\tCI\tRI\tapomorphy";

const char* KindName(BranchChanges::Kind kind) {
  switch (kind) {
    case BranchChanges::Kind::kTip:
      return "tip";
    case BranchChanges::Kind::kAncestor:
      return "ancestor";
    default:
      return "clade";
  }
}

const char* ApomorphyName(Apomorphy a) {
  switch (a) {
    case Apomorphy::kAutapomorphy:
      return "autapomorphy";
    case Apomorphy::kSynapomorphy:
      return "synapomorphy";
    default:
      return "ambiguous";
  }
}

// The states of a set in ascending order, joined by '/'.
std::string States(unsigned long long set) {
  std::string out;
  // Bit s stands for state s: a set of value 5 has bits 0 and 2 and gives "0/2", an empty set
  // gives an empty field. The constant is 64 bits wide because a shift of a plain int could not
  // reach the upper states.
  for (int s = 0; s < 64; ++s)
    if (set & (1ULL << s)) out += (out.empty() ? "" : "/") + std::to_string(s);
  return out;
}

std::string TaxonNames(const std::vector<int>& taxa, char** labels) {
  std::vector<std::string> names;
  // A null label becomes an empty name, as a string cannot be built from a null pointer.
  for (int t : taxa) names.emplace_back(labels[t] != nullptr ? labels[t] : "");
  return CleanField(JoinLabels(names));
}

}  // namespace

bool WriteChangesTable(const std::vector<TreeChanges>& trees, const std::vector<int>& numbers,
                       char** labels, const char* path) {
  std::ostringstream out;
  out << kHeader << "\n";
  // Stops at the shorter of the two lists, so a tree without a number is not written.
  for (std::size_t k = 0; k < trees.size() && k < numbers.size(); ++k) {
    const TreeChanges& t = trees[k];
    for (std::size_t b = 0; b < t.branches.size(); ++b) {
      const BranchChanges& branch = t.branches[b];
      const std::string taxa = TaxonNames(branch.taxa, labels);
      // A branch without changes gives no row but still uses up its number, so the branch column
      // can skip values. The run of five tabs leaves weight, steps, CI and RI blank.
      for (const StateChange& c : branch.changes)
        out << numbers[k] << "\tchange\t" << b + 1 << "\t" << KindName(branch.kind) << "\t" << taxa
            << "\t" << c.chr << "\t" << States(c.from) << "\t" << States(c.to) << "\t\t\t\t\t"
            << ApomorphyName(ApomorphyOf(branch, c)) << "\n";
    }
    // Three blank columns (branch, kind, taxa) stand before the character and two (from, to) after
    // it; the last tab leaves apomorphy empty.
    for (const CharacterOnTree& c : t.characters)
      out << numbers[k] << "\tcharacter\t\t\t\t" << c.chr << "\t\t\t" << TableNumber(c.weight)
          << "\t" << TableNumber(c.steps) << "\t" << TableNumber(c.ci) << "\t" << TableNumber(c.ri)
          << "\t\n";
  }
  return WriteTextFile(path, out.str(), "the table of character changes",
                       "the changes were not written");
}
