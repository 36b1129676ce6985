#include "nexus/TreeFile.h"

#include <cctype>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "data/DATA.h"
#include "nexus/BlockReaders.h"
#include "nexus/NexusTokens.h"
#include "nexus/TntTrees.h"
#include "nexus/TreeDescription.h"
#include "nexus/UserTrees.h"
#include "tree/NODE.h"
#include "tree/TreeStore.h"

namespace {

// Whether the file begins with #NEXUS (any case), blanks before it allowed.
bool IsNexus(std::istream& in) {
  std::string word;
  in >> word;
  in.clear();
  in.seekg(0);
  for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return word == "#NEXUS";
}

// Reads the TREES blocks of a NEXUS file into list, the last one counting;
// false when it has none.
bool ReadNexusTrees(std::istream& in, NODE**& list, DATA* data, int* count,
                    std::vector<UnresolvedTree>* unresolved, bool say_polytomies) {
  bool found = false;
  for (;;) {
    const Token token = ReadToken(in);
    if (token.kind == TokenKind::kEnd) return found;
    if (!IsWord(token, "BEGIN")) continue;
    const Token name = ReadToken(in);
    if (!IsWord(name, "TREES")) continue;
    if (ReadToken(in).kind != TokenKind::kSemicolon) continue;
    GetTREESBlock(in, list, data, count, unresolved, say_polytomies);
    found = true;
  }
}

// One tree of a plain or TNT tree file: how a message names it ("Line 4",
// "Tree 2 of tread") and its description as the tree reader reads it.
struct TreeText {
  std::string where;
  std::string description;
};

// The trees of a plain tree file, one a line; a line as TNT writes its
// trees (see LooksLikeTntTree) is read that way.
std::vector<TreeText> NewickLines(std::istream& in) {
  std::vector<TreeText> texts;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    texts.push_back(
        {"Line " + std::to_string(number), LooksLikeTntTree(line) ? TntTreeAsNewick(line) : line});
  }
  return texts;
}

// The trees of TNT's tread command.
std::vector<TreeText> TreadTexts(std::istream& in) {
  std::vector<TreeText> texts;
  const std::vector<std::string> trees = TreadTrees(in);
  for (std::size_t k = 0; k < trees.size(); ++k)
    texts.push_back({"Tree " + std::to_string(k + 1) + " of tread", TntTreeAsNewick(trees[k])});
  return texts;
}

// Reads the trees into list; false when there is none to read. A tree
// with a polytomy is kept in unresolved (its clades) rather than in list.
bool ReadTreeTexts(const std::vector<TreeText>& texts, NODE**& list, DATA* data, int* count,
                   std::vector<UnresolvedTree>* unresolved, bool say_polytomies) {
  int* ntaxa = data->GetNTaxa();
  std::vector<NODE*> trees;
  std::vector<UnresolvedTree> polytomous;
  bool branch_lengths = false;
  bool node_labels = false;
  for (const TreeText& t : texts) {
    std::istringstream text(t.description);
    DescriptionReading names;
    names.labels = data->taxon_labels;
    names.resolve_polytomies = true;
    names.fault_as_polytomy = say_polytomies;
    std::string fault;
    NODE* tree = ReadCompleteTree(text, ntaxa, names, fault);
    if (tree != nullptr) {
      SkipWhiteAndComments(text);
      if (text.peek() == ';') text.get();
      SkipWhiteAndComments(text);
      if (text.peek() != std::char_traits<char>::eof()) {
        fault = "text follows the tree on its line";
        delete[] tree;
        tree = nullptr;
      }
    }
    if (tree != nullptr && !names.polytomy.empty()) {
      // Not a tree to start from; its clades are kept.
      polytomous.push_back(
          {t.where, names.polytomy, "", UnresolvedClades(tree, *ntaxa, names.resolved)});
      polytomous.back().after = static_cast<int>(trees.size());
      delete[] tree;
      if (!say_polytomies) continue;
      fault = names.polytomy;
      tree = nullptr;
    }
    if (tree == nullptr) {
      std::cout << "\t\t***\t" << t.where << " is not a complete tree of the " << *ntaxa
                << " taxa (" << fault << "); it is not used\n";
      continue;
    }
    trees.push_back(tree);
    branch_lengths = branch_lengths || names.branch_lengths;
    node_labels = node_labels || names.node_labels;
  }
  if (texts.empty()) return false;
  ReplaceTreeList(list, count, trees, ntaxa);
  // Where the refusal of the trees with polytomies goes unsaid, they count
  // among the trees read.
  int n = *count;
  if (!say_polytomies) n += static_cast<int>(polytomous.size());
  if (unresolved != nullptr) *unresolved = std::move(polytomous);
  ReportIgnoredTreeParts(branch_lengths, node_labels, "file");
  std::cout << "\t\t" << n << " trees read from file.\n";
  return true;
}

}  // namespace

bool ReadTreeFile(const std::string& path, NODE**& list, DATA* data, int* count,
                  std::vector<UnresolvedTree>* unresolved, bool say_polytomies) {
  std::cout << "\tReading trees from '" << path << "'...\n";
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) {
    std::cout << "\t***\tThe tree file '" << path << "' cannot be opened\n";
    return false;
  }
  if (data->GetNTaxa() == nullptr || *data->GetNTaxa() < 1) {
    std::cout << "\t***\tNo taxa are known: the trees of '" << path << "' are not read\n";
    return false;
  }
  const bool nexus = IsNexus(in);
  const bool read = nexus ? ReadNexusTrees(in, list, data, count, unresolved, say_polytomies)
                          : ReadTreeTexts(StartsWithTread(in) ? TreadTexts(in) : NewickLines(in),
                                          list, data, count, unresolved, say_polytomies);
  if (!read) {
    std::cout << "\t***\t'" << path << "' holds "
              << (nexus ? "no TREES block" : "no tree description") << "\n";
  }
  return read;
}

bool ReadConstraintTree(const std::string& path, DATA* data,
                        std::vector<std::vector<int>>& clades) {
  NODE** list = nullptr;
  int count = 0;
  std::vector<UnresolvedTree> unresolved;
  const bool read = ReadTreeFile(path, list, data, &count, &unresolved, false);
  const int n = count + static_cast<int>(unresolved.size());
  bool taken = false;
  if (read && n == 1) {
    clades = count == 1 ? UnresolvedClades(list[1], *data->GetNTaxa(), {}) : unresolved[0].clades;
    std::cout << "\tThe constraint of '" << path << "': " << clades.size()
              << (clades.size() == 1 ? " clade" : " clades")
              << ", kept in every tree the search judges\n";
    taken = true;
  } else if (read) {
    std::cout << "\t***\t'" << path << "' holds " << n
              << " trees of all the taxa, a constraint is one tree\n";
  }
  FreeTreeList(list, &count);
  return taken;
}
