/*
 * Formats a simulated data set as NEXUS text, one helper per block, called in file order by
 * WriteSimNexus. The stratigraphic character is not held in chars: WriteCharacters appends it from
 * the tree's ranges and WriteAssumptions numbers it chars.size() + 1, both under the strat option,
 * so the two must change together. Taxon numbers, labels and matrix rows all follow the tip slots
 * 1..ntaxa of the tree.
 */
#include "tools/simulate/SimNexusWriter.h"

#include <algorithm>
#include <sstream>

namespace {

// The index is the state. There are 34 symbols, and the bound in StateSymbol has to match that
// count.
const char kSymbols[] = "0123456789ABCDEFGHJKLMNPQRSTUVWXYZ";
const int kLabelsPerLine = 10;

std::string Cell(const SimCell& c) {
  switch (c.kind) {
    case SimCell::kMissing:
      return "?";
    case SimCell::kPolymorphic:
      // Starting from a std::string matters: a literal plus a char would be pointer arithmetic,
      // not joined text.
      return std::string("(") + StateSymbol(c.low) + StateSymbol(c.high) + ")";
    case SimCell::kUncertain:
      return std::string("{") + StateSymbol(c.low) + StateSymbol(c.high) + "}";
    case SimCell::kState:
      break;
  }
  return std::string(1, StateSymbol(c.low));
}

// Text of blanks alone gives an empty string, which SplitSettings relies on to drop empty
// commands.
std::string Trim(const std::string& s) {
  const char* blanks = " \t\r\n";
  const std::size_t a = s.find_first_not_of(blanks);
  if (a == std::string::npos) return "";
  const std::size_t b = s.find_last_not_of(blanks);
  return s.substr(a, b - a + 1);
}

// A short record of how the data were made, as a NEXUS comment.
void WriteHeader(std::ostream& out, const SimOptions& o) {
  out << "#NEXUS\n[Simulated data: seed " << o.seed << ", " << o.taxa << " taxa, " << o.chars
      << " morphological characters, " << o.intervals << " intervals, ordered " << o.ordered
      << ", missing " << o.missing << ", polymorphic " << o.polymorphic << ", uncertain "
      << o.uncertain << ", ancestors " << o.ancestors << (o.strat ? "" : ", no dates") << "]\n\n";
}

void WriteTaxa(std::ostream& out, int ntaxa) {
  out << "BEGIN TAXA;\n\tDIMENSIONS NTAX=" << ntaxa << ";\n\tTAXLABELS";
  for (int t = 1; t <= ntaxa; ++t) {
    // Breaks the line before labels 1, 11, 21 and so on.
    out << ((t - 1) % kLabelsPerLine == 0 ? "\n\t\t" : " ") << TaxonLabel(t);
  }
  out << "\n\t;\nEND;\n\n";
}

void WriteCharacters(std::ostream& out, const SimOptions& o, const SimTree& tree,
                     const std::vector<SimCharacter>& chars) {
  const int nchar = static_cast<int>(chars.size()) + (o.strat ? 1 : 0);
  // The first '=' of the block must be the character count.
  out << "BEGIN CHARACTERS;\n\tDIMENSIONS NCHAR=" << nchar << ";\n"
      << "\tFORMAT SYMBOLS=\"" << kSymbols << "\" MISSING=? GAP=-;\n\tMATRIX\n";
  // Labels are padded to three digits, so the last taxon's label is as long as the longest one.
  // With 20 taxa it is Taxon_020, 9 characters, and the cells start after 11.
  const std::size_t width = TaxonLabel(tree.ntaxa).size() + 2;
  std::string row;
  for (int t = 1; t <= tree.ntaxa; ++t) {
    row = TaxonLabel(t);
    row.resize(width, ' ');
    for (const SimCharacter& c : chars) row += Cell(c.cells[t]);
    if (o.strat) row += RangeCell(tree.nodes[t].fa, tree.nodes[t].la);
    out << row << '\n';
  }
  // The closing ';' must not stand on a row's line.
  out << ";\nEND;\n\n";
}

void WriteAssumptions(std::ostream& out, const SimOptions& o,
                      const std::vector<SimCharacter>& chars) {
  std::vector<int> unord, ord;
  // Numbers count from 1 and are collected in increasing order, which CompactList needs to find
  // its runs.
  for (std::size_t i = 0; i < chars.size(); ++i) {
    (chars[i].ordered ? ord : unord).push_back(static_cast<int>(i) + 1);
  }
  // The type list reader does not pass line ends between entries: the
  // whole type set stays on one line.
  std::vector<std::string> lists;
  // A type without characters gets no entry at all, so the list never holds a name with nothing
  // after it.
  if (!unord.empty()) lists.push_back("unord: " + CompactList(unord));
  if (!ord.empty()) lists.push_back("ord: " + CompactList(ord));
  if (o.strat) lists.push_back("strat: " + std::to_string(chars.size() + 1));
  out << "BEGIN ASSUMPTIONS;\n\tTYPESET * UNTITLED = ";
  for (std::size_t i = 0; i < lists.size(); ++i) out << (i ? ", " : "") << lists[i];
  out << ";\nEND;\n\n";
}

// The translate table ties the taxon numbers used in the tree description to the labels of the
// matrix; its last entry takes no comma.
void WriteTrees(std::ostream& out, const SimTree& tree) {
  out << "BEGIN TREES;\n\tTRANSLATE\n";
  for (int t = 1; t <= tree.ntaxa; ++t) {
    out << "\t\t" << t << '\t' << TaxonLabel(t) << (t < tree.ntaxa ? ",\n" : "\n");
  }
  // One character between ']' and the description, as in tree files.
  out << "\t;\n\tTREE true_tree = [&R] " << tree.Description() << ";\nEND;\n\n";
}

void WriteSettings(std::ostream& out, const std::string& body) {
  out << "BEGIN MORVAKINE;\n";
  for (const std::string& command : SplitSettings(body)) out << '\t' << command << ";\n";
  out << "END;\n\n";
}

}  // namespace

// A state outside the table gives the same symbol as a missing cell, not an error.
char StateSymbol(int s) { return (s >= 0 && s < 34) ? kSymbols[s] : '?'; }

std::string CompactList(const std::vector<int>& numbers) {
  std::string text;
  std::size_t i = 0;
  // Each pass takes one run, i to j. For 1 2 3 5 the first pass stops at j = 2 and writes 1-3,
  // then i = 3 writes 5 alone because j stays at i.
  while (i < numbers.size()) {
    std::size_t j = i;
    while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1) ++j;
    if (!text.empty()) text += ' ';
    text += std::to_string(numbers[i]);
    if (j > i) text += "-" + std::to_string(numbers[j]);
    i = j + 1;
  }
  return text;
}

std::string TaxonLabel(int t) {
  std::string digits = std::to_string(t);
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return "Taxon_" + digits;
}

std::string RangeCell(int fa, int la) {
  // A tip's fa is -1 until its range is set, and such a tip is written as missing.
  if (fa < 0) return "?";
  if (fa == la) return std::string(1, StateSymbol(fa));
  return std::string("{") + StateSymbol(fa) + StateSymbol(la) + "}";
}

// The last command needs no ';' after it, and line ends around a command are trimmed away with the
// blanks.
std::vector<std::string> SplitSettings(const std::string& body) {
  std::vector<std::string> commands;
  std::istringstream in(body);
  std::string part;
  while (std::getline(in, part, ';')) {
    part = Trim(part);
    if (!part.empty()) commands.push_back(part);
  }
  return commands;
}

void WriteSimNexus(std::ostream& out, const SimOptions& options, const SimTree& tree,
                   const std::vector<SimCharacter>& chars) {
  WriteHeader(out, options);
  WriteTaxa(out, tree.ntaxa);
  WriteCharacters(out, options, tree, chars);
  WriteAssumptions(out, options, chars);
  if (options.true_tree) WriteTrees(out, tree);
  // This tests the flag rather than the text, so an empty body still writes an empty block.
  if (options.has_settings) WriteSettings(out, options.settings);
}
