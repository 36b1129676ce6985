#include "nexus/TreeFile.h"

#include <cctype>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "data/DATA.h"
#include "nexus/BlockReaders.h"
#include "nexus/NexusTokens.h"
#include "nexus/TreeDescription.h"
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
bool ReadNexusTrees(std::istream& in, NODE**& list, DATA* data, int* count) {
  bool found = false;
  for (;;) {
    const Token token = ReadToken(in);
    if (token.kind == TokenKind::kEnd) return found;
    if (!IsWord(token, "BEGIN")) continue;
    const Token name = ReadToken(in);
    if (!IsWord(name, "TREES")) continue;
    if (ReadToken(in).kind != TokenKind::kSemicolon) continue;
    GetTREESBlock(in, list, data, count);
    found = true;
  }
}

// Reads the Newick lines of a plain tree file into list; false when no
// line holds a tree.
bool ReadNewickLines(std::istream& in, NODE**& list, DATA* data, int* count) {
  int* ntaxa = data->GetNTaxa();
  std::vector<NODE*> trees;
  bool any = false;
  bool branch_lengths = false;
  bool node_labels = false;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    any = true;
    std::istringstream text(line);
    DescriptionReading names;
    names.labels = data->taxon_labels;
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
    if (tree == nullptr) {
      std::cout << "\t\t***\tLine " << number << " is not a complete tree of the " << *ntaxa
                << " taxa (" << fault << "); it is not used\n";
      continue;
    }
    trees.push_back(tree);
    branch_lengths = branch_lengths || names.branch_lengths;
    node_labels = node_labels || names.node_labels;
  }
  if (!any) return false;
  FreeTreeList(list, count);
  int n = static_cast<int>(trees.size());
  list = AllocateTreeList(&n, ntaxa);
  // Each tree read is a fresh array in the slots a copy would give it.
  for (int k = 1; k <= n; ++k) {
    delete[] list[k];
    list[k] = trees[static_cast<std::size_t>(k) - 1];
  }
  *count = n;
  ReportIgnoredTreeParts(branch_lengths, node_labels, "file");
  std::cout << "\t\t" << n << " trees read from file.\n";
  return true;
}

}  // namespace

bool ReadTreeFile(const std::string& path, NODE**& list, DATA* data, int* count) {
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
  const bool read =
      nexus ? ReadNexusTrees(in, list, data, count) : ReadNewickLines(in, list, data, count);
  if (!read) {
    std::cout << "\t***\t'" << path << "' holds "
              << (nexus ? "no TREES block" : "no tree description") << "\n";
  }
  return read;
}
