#include <initializer_list>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "data/DATA.h"
#include "nexus/BlockReaders.h"
#include "nexus/NexusStream.h"
#include "nexus/TreeDescription.h"
#include "tree/NODE.h"
#include "tree/TreeStore.h"

// A TREES block supplies user trees, usually pasted from an earlier run's
// tree file or from a published analysis. Numbers in a description are
// taxon numbers in matrix order (the TRANSLATE table is passed over); a
// taxon may also be named by its matrix label. Only descriptions that give
// a complete binary tree of every taxon are kept, so that a search started
// from them never meets a broken tree.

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

// After the TREE keyword: the tree's name and '=', then any bracketed
// comments such as [&R], which are optional. False (with fault set) when
// the command holds no '='; the ';' is then left unread.
bool SkipTreeHeading(std::istream& in, std::string& fault) {
  int c;
  while ((c = in.peek()) != std::char_traits<char>::eof() && c != '=' && c != ';') in.get();
  if (c != '=') {
    fault = "the TREE command has no '='";
    return false;
  }
  in.get();
  SkipWhiteSpace(in);
  while (in.peek() == '[') {
    SkipPast(in, ']', kNoLimit);
    SkipWhiteSpace(in);
  }
  return true;
}

// In a fresh tree array, the first taxon the tree read into it leaves out
// (its slot was never linked); 0 when every taxon is in the tree.
int MissingTaxon(NODE* tree, int ntaxa) {
  for (int t = 1; t <= ntaxa; ++t) {
    if (tree[t].anc == nullptr) return t;
  }
  return 0;
}

// Reads one TREE command into a new tree array; null (after a message
// naming the command) when its description is not a complete tree.
NODE* ReadTreeCommand(std::istream& in, int number, int* ntaxa, char** labels) {
  std::string fault;
  NODE* tree = GetInitializedTree(ntaxa);
  if (SkipTreeHeading(in, fault) && ReadCladeFromFile(in, tree, ntaxa, labels, &fault)) {
    const int missing = MissingTaxon(tree, *ntaxa);
    if (missing == 0) return tree;
    fault = "taxon " + std::to_string(missing) + " is missing";
  }
  delete[] tree;
  std::cout << "\t\t***\tTREE " << number << " is not a complete tree of the " << *ntaxa
            << " taxa (" << fault << "); it is not used\n";
  // Pass over the rest of the command so its text is not taken for keywords.
  SkipRestOfCommand(in);
  return nullptr;
}

// The forms of END; that close a TREES block.
const std::initializer_list<const char*> kTreesEnd = {"END;", "end;", "End;"};

}  // namespace

void GetTREESBlock(std::istream& in, NODE**& list, DATA* data, int* count) {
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
  int number = 0;
  const BlockClose close = ReadBlockCommands(in, kTreesEnd, [&](const char* window) {
    if (WindowIs(window, {"TRAN", "Tran", "tran"})) {
      // The table may be long (real files list hundreds of taxa); numbers
      // are matrix numbers, so it is passed over whole.
      return SkipRestOfCommand(in);
    }
    if (WindowIs(window, {"TREE", "tree", "Tree"})) {
      NODE* tree = ReadTreeCommand(in, ++number, ntaxa, data->taxon_labels);
      if (tree != nullptr) trees.push_back(tree);
    }
    return true;
  });
  if (close == BlockClose::kFileEnd) {
    std::cout << "\t***\tThe file ends before the END; of the TREES block\n";
  }

  FreeTreeList(list, count);
  int n = static_cast<int>(trees.size());
  list = AllocateTreeList(&n, ntaxa);
  // Each tree array read is a fresh array holding the tree in the slots a
  // copy would give it: it takes the place of the list's fresh array.
  for (int k = 1; k <= n; ++k) {
    delete[] list[k];
    list[k] = trees[k - 1];
  }
  *count = n;
  std::cout << "\t\t" << n << " trees read from file.\n"
            << "\tTREES Block Read.\n";
}
