#include <cctype>
#include <initializer_list>
#include <iostream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "data/DATA.h"
#include "nexus/BlockReaders.h"
#include "nexus/NexusStream.h"
#include "nexus/NexusTokens.h"
#include "nexus/TranslateTable.h"
#include "nexus/TreeDescription.h"
#include "nexus/UserTrees.h"
#include "tree/NODE.h"
#include "tree/TreeStore.h"

// A TREES block supplies user trees, usually pasted from an earlier run's
// tree file, from a published analysis or from another program (R's ape,
// PAUP*, Mesquite, TNT). Without a TRANSLATE table, numbers in a
// description are taxon numbers in matrix order; with one, tips are its
// keys (the program's own tree file has the table of the matrix order, so
// its numbers stay matrix numbers). A taxon may also be named by its matrix
// label. Only descriptions that give a complete binary tree of every taxon
// are kept, so that a search started from them never meets a broken tree.

namespace {

// Unbounded skip: a TRANSLATE table or a bracketed comment may be long.
const int kNoLimit = std::numeric_limits<int>::max();

// Passes over the rest of a command (a TRANSLATE table, a refused TREE)
// up to the ';' that ends it. A ';' inside a quoted label ('semi; END;',
// quotes inside doubled) or inside a bracketed comment belongs to the
// label or comment. False when the file ends first.
bool SkipRestOfCommand(std::istream& in) {
  char c;
  while (in.get(c)) {
    if (c == ';') return true;
    if (c == '\'') {
      // A doubled quote closes the label and opens it again at once.
      while (SkipPast(in, '\'', kNoLimit) && in.peek() == '\'') in.get();
    } else if (c == '[') {
      SkipPast(in, ']', kNoLimit);
    }
  }
  return false;
}

// After the TREE keyword: the tree's name (quoted names may hold '=' or
// ';') and '=', then any bracketed comments such as [&R], which are
// optional. False (with fault set) when the command holds no '='; the ';'
// is then left unread.
bool SkipTreeHeading(std::istream& in, std::string& fault, std::string& name) {
  int c;
  while ((c = in.peek()) != std::char_traits<char>::eof() && c != '=' && c != ';') {
    if (c == '\'') {
      // A quoted name without its quotes, a doubled quote as one.
      const std::string word = ReadTreesWord(in, true);
      for (std::size_t i = 1; i + 1 < word.size(); ++i) {
        name += word[i];
        if (word[i] == '\'' && word[i + 1] == '\'') ++i;
      }
    } else if (c == '[') {
      SkipWhiteAndComments(in);
    } else {
      in.get();
      name += static_cast<char>(c);
    }
  }
  // The name as it stands, without the '*' that marks PAUP*'s default tree.
  auto trim = [&name] {
    const std::size_t first = name.find_first_not_of(" \t\r\n");
    const std::size_t last = name.find_last_not_of(" \t\r\n");
    name = first == std::string::npos ? "" : name.substr(first, last - first + 1);
  };
  trim();
  if (!name.empty() && name[0] == '*') {
    name.erase(0, 1);
    trim();
  }
  if (c != '=') {
    fault = "the TREE command has no '='";
    return false;
  }
  in.get();
  SkipWhiteAndComments(in);
  return true;
}

// Reads one TREE command into a new tree array; null (after a message
// naming the command) when its description is not a complete tree.
NODE* ReadTreeCommand(std::istream& in, int number, int* ntaxa, DescriptionReading& names,
                      std::vector<UnresolvedTree>* unresolved, bool say_polytomies,
                      std::string& name) {
  std::string fault;
  if (SkipTreeHeading(in, fault, name)) {
    NODE* tree = ReadCompleteTree(in, ntaxa, names, fault);
    if (tree != nullptr && names.polytomy.empty()) return tree;
    if (tree != nullptr) {
      // A complete tree with a polytomy: refused as a tree to start from,
      // kept for its clades.
      fault = names.polytomy;
      if (unresolved != nullptr)
        unresolved->push_back({"TREE " + std::to_string(number), names.polytomy, name,
                               UnresolvedClades(tree, *ntaxa, names.resolved)});
      delete[] tree;
      if (say_polytomies)
        std::cout << "\t\t***\tTREE " << number << " is not a complete tree of the " << *ntaxa
                  << " taxa (" << fault << "); it is not used\n";
      return nullptr;
    }
  }
  std::cout << "\t\t***\tTREE " << number << " is not a complete tree of the " << *ntaxa
            << " taxa (" << fault << "); it is not used\n";
  // Pass over the rest of the command so its text is not taken for keywords.
  SkipRestOfCommand(in);
  return nullptr;
}

// The TRANSLATE command after its first four letters, which the keyword
// window read: the rest of the word, then the table. False when the file
// ends in it. A refused table is reported and the block's trees are then
// not used (refused set): their tips would name the wrong taxa.
bool ReadTranslate(std::istream& in, TranslateTable& table, DATA* data, bool& refused) {
  while (std::isalpha(in.peek())) in.get();
  if (data->taxon_labels == nullptr || data->taxon_labels.rows() < 2 ||
      data->taxon_labels[1][0] == '\0') {
    // A TREES block before the matrix: no label is known to map the keys
    // to, so the numbers are read as matrix numbers, as they always were.
    std::cout << "\t\t***\tThe TRANSLATE table comes before the matrix labels are known: "
                 "it is passed over and tree numbers are matrix numbers\n";
    table = TranslateTable();
    refused = false;
    return SkipRestOfCommand(in);
  }
  std::string fault;
  const TranslateTable::Outcome outcome =
      table.Read(in, *data->GetNTaxa(), data->taxon_labels, fault);
  refused = outcome != TranslateTable::Outcome::kRead;
  if (refused) {
    std::cout << "\t\t***\tThe TRANSLATE table cannot be used (" << fault
              << "): the trees of this TREES block are not used\n";
  }
  if (outcome == TranslateTable::Outcome::kFault) return SkipRestOfCommand(in);
  return outcome == TranslateTable::Outcome::kRead;
}

// The forms of END; that close a TREES block.
const std::initializer_list<const char*> kTreesEnd = {"END;", "end;", "End;"};

}  // namespace

void GetTREESBlock(std::istream& in, NODE**& list, DATA* data, int* count,
                   std::vector<UnresolvedTree>* unresolved, bool say_polytomies,
                   std::vector<std::string>* list_names) {
  std::cout << "\tReading TREES Block...\n";
  int* ntaxa = data->GetNTaxa();
  if (ntaxa == nullptr || *ntaxa < 1) {
    std::cout << "\t***\tThe number of taxa is not known before this TREES block: "
                 "its trees are not read\n";
    // A block that cannot be read: passed over up to its END;.
    ReadBlockCommands(in, kTreesEnd, [](const char*) { return true; });
    std::cout << "\tTREES Block Read.\n";
    return;
  }

  std::vector<NODE*> trees;
  std::vector<UnresolvedTree> polytomous;
  std::vector<std::string> tree_names;
  int number = 0;
  TranslateTable table;
  bool table_refused = false;
  bool branch_lengths = false;
  bool node_labels = false;
  const BlockClose close = ReadBlockCommands(in, kTreesEnd, [&](const char* window) {
    if (WindowIs(window, {"TRAN", "Tran", "tran"})) {
      return ReadTranslate(in, table, data, table_refused);
    }
    if (WindowIs(window, {"TREE", "tree", "Tree"})) {
      ++number;
      // The refusal of the table was said once for all of them.
      if (table_refused) return SkipRestOfCommand(in);
      DescriptionReading names;
      names.labels = data->taxon_labels;
      names.translate = table.empty() ? nullptr : &table;
      names.resolve_polytomies = true;
      names.fault_as_polytomy = say_polytomies;
      std::string name;
      const std::size_t open_before = polytomous.size();
      NODE* tree = ReadTreeCommand(in, number, ntaxa, names, &polytomous, say_polytomies, name);
      if (polytomous.size() > open_before) polytomous.back().after = static_cast<int>(trees.size());
      if (tree != nullptr) {
        trees.push_back(tree);
        tree_names.push_back(name);
        branch_lengths = branch_lengths || names.branch_lengths;
        node_labels = node_labels || names.node_labels;
      }
    }
    return true;
  });
  if (close == BlockClose::kFileEnd) {
    std::cout << "\t***\tThe file ends before the END; of the TREES block\n";
  }

  ReplaceTreeList(list, count, trees, ntaxa);
  // Where the refusal of the trees with polytomies goes unsaid, they count
  // among the trees read.
  int n = *count;
  if (!say_polytomies) n += static_cast<int>(polytomous.size());
  if (unresolved != nullptr) *unresolved = std::move(polytomous);
  if (list_names != nullptr) *list_names = std::move(tree_names);
  ReportIgnoredTreeParts(branch_lengths, node_labels, "block");
  std::cout << "\t\t" << n << " trees read from file.\n"
            << "\tTREES Block Read.\n";
}
