#include <cctype>
#include <cstring>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "data/DATA.h"
#include "driver/BlockReaders.h"
#include "driver/NexusStream.h"
#include "tree/NODE.h"
#include "tree/TreeStore.h"

// A TREES block supplies user trees, usually pasted from an earlier run's
// tree file or from a published analysis. Numbers in a description are
// taxon numbers in matrix order (the TRANSLATE table is passed over); a
// taxon may also be named by its matrix label. Only descriptions that give
// a complete binary tree of every taxon are kept, so that a search started
// from them never meets a broken tree.

namespace {

// Longest token kept from a description; taxon labels hold at most 29
// characters and tip numbers at most three digits.
const std::size_t kMaxToken = 99;

// Passes over blanks, tabs and line ends.
void SkipBlanks(std::istream& in) {
  while (std::isspace(in.peek())) in.get();
}

// Characters that end a tip inside a description.
bool EndsToken(int c) {
  return c == std::char_traits<char>::eof() || std::isspace(c) || c == '(' || c == ')' ||
         c == ',' || c == ';';
}

// Reads one tip: a number or a label, optionally in single quotes.
std::string ReadToken(std::istream& in) {
  std::string token;
  if (in.peek() == '\'') {
    in.get();
    int c;
    while ((c = in.get()) != std::char_traits<char>::eof()) {
      if (c == '\'') {
        if (in.peek() != '\'') break;
        in.get();
      }
      if (token.size() < kMaxToken) token += static_cast<char>(c);
    }
    return token;
  }
  while (!EndsToken(in.peek())) {
    const char c = static_cast<char>(in.get());
    if (token.size() < kMaxToken) token += c;
  }
  return token;
}

// The taxon a tip token stands for: its number (one to three digits) or
// the taxon whose label it equals; 0 when it names none.
int ResolveTip(const std::string& token, int ntaxa, char** labels, std::string& fault) {
  bool digits = !token.empty();
  for (char c : token) digits = digits && std::isdigit(static_cast<unsigned char>(c));
  if (digits) {
    if (token.size() > 3) {
      fault = "taxon number " + token + " has more than three digits";
      return 0;
    }
    const int t = std::stoi(token);
    if (t < 1 || t > ntaxa) {
      fault = "taxon number " + token + " is not between 1 and " + std::to_string(ntaxa);
      return 0;
    }
    return t;
  }
  if (labels != nullptr) {
    for (int t = 1; t <= ntaxa; ++t) {
      if (labels[t] != nullptr && token == labels[t]) return t;
    }
  }
  fault = "'" + token + "' is neither a taxon number nor a taxon label";
  return 0;
}

// Reads one tip and records it; 0 after a fault.
int ReadTip(std::istream& in, int ntaxa, CladeReading& reading) {
  const std::string token = ReadToken(in);
  const int t = ResolveTip(token, ntaxa, reading.labels, reading.fault);
  if (t == 0) return 0;
  if (reading.seen[t]) {
    reading.fault = "taxon " + std::to_string(t) + " appears more than once";
    return 0;
  }
  reading.seen[t] = true;
  return t;
}

// Reads one item of a clade: a tip, or a clade of its own in parentheses.
NODE* ReadItem(std::istream& in, NODE* tree, int& last, int* ntaxa, CladeReading& reading) {
  const int n = *ntaxa;
  SkipBlanks(in);
  const int c = in.peek();
  if (c == '(') {
    // A tree of n taxa has n-1 clades; slot n+last must stay in the array.
    if (last + 1 > n - 1) {
      reading.fault = "more clades than a tree of " + std::to_string(n) + " taxa has";
      return nullptr;
    }
    in.get();
    ++last;
    const int k = last;
    if (!ReadCladeMachine(in, tree, k, last, ntaxa, reading)) return nullptr;
    return &tree[n + k];
  }
  if (EndsToken(c)) {
    reading.fault = (c == std::char_traits<char>::eof()) ? "the file ends inside the description"
                                                         : "a clade has an empty item";
    return nullptr;
  }
  const int t = ReadTip(in, n, reading);
  return t == 0 ? nullptr : &tree[t];
}

// Expects the ')' that closes a clade of two items.
bool ReadClose(std::istream& in, CladeReading& reading) {
  SkipBlanks(in);
  const int c = in.peek();
  if (c == ')') {
    in.get();
    return true;
  }
  reading.fault = (c == ',') ? "a clade has more than two items (a multifurcation)"
                             : "a clade is not closed by ')'";
  return false;
}

}  // namespace

bool ReadCladeMachine(std::istream& in, NODE* tree, int k, int& last, int* ntaxa,
                      CladeReading& reading) {
  const int n = *ntaxa;
  NODE* node = &tree[n + k];
  node->ldesc = ReadItem(in, tree, last, ntaxa, reading);
  if (node->ldesc == nullptr) return false;
  SkipBlanks(in);
  const int c = in.peek();
  if (c == ',') {
    in.get();
    node->rdesc = ReadItem(in, tree, last, ntaxa, reading);
    return node->rdesc != nullptr && ReadClose(in, reading);
  }
  // (a)t and (a t): the tip t stands as the ancestor of a.
  const bool outside = (c == ')');
  if (outside) {
    in.get();
    SkipBlanks(in);
  }
  if (EndsToken(in.peek())) {
    reading.fault = outside ? "a clade has an empty item" : "a clade is not closed by ')'";
    return false;
  }
  const int t = ReadTip(in, n, reading);
  if (t == 0) return false;
  node->rdesc = &tree[t];
  tree[t].Fix();
  return outside || ReadClose(in, reading);
}

bool ReadCladeFromFile(std::istream& in, NODE* tree, int* ntaxa, char** labels,
                       std::string* fault) {
  const int n = *ntaxa;
  CladeReading reading;
  reading.labels = labels;
  reading.seen.assign(n + 1, false);
  SkipBlanks(in);
  if (n < 2) {
    reading.fault = "a tree needs at least two taxa";
  } else if (in.peek() != '(') {
    reading.fault = "the description does not begin with '('";
  } else {
    in.get();
    NODE* temp = GetInitializedTree(ntaxa);
    int last = 1;
    if (ReadCladeMachine(in, temp, 1, last, ntaxa, reading)) {
      NODE* root = &temp[n + 1];
      GetAncs(root);
      root->anc = nullptr;
      root->sister = nullptr;
      CopyTree(temp, tree, ntaxa);
    }
    delete[] temp;
  }
  if (fault != nullptr) *fault = reading.fault;
  return reading.fault.empty();
}

namespace {

// Unbounded skip: a TRANSLATE table or a bracketed comment may be long.
const int kNoLimit = std::numeric_limits<int>::max();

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
  SkipBlanks(in);
  while (in.peek() == '[') {
    SkipPast(in, ']', kNoLimit);
    SkipBlanks(in);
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
  SkipPast(in, ';', kNoLimit);
  return nullptr;
}

// A block that cannot be read: passed over up to its END;.
void SkipTreesBlock(std::istream& in, char* window) {
  while (!WindowIs(window, {"END;", "end;", "End;"})) {
    if (!SlideWindow(in, window, 4)) return;
  }
}

}  // namespace

void GetTREESBlock(std::istream& in, NODE**& list, DATA* data, int* count) {
  std::cout << "\tReading TREES Block...\n";
  int* ntaxa = data->GetNTaxa();
  char window[5] = {0};
  bool open = FillWindow(in, window, 4);
  if (ntaxa == nullptr || *ntaxa < 1) {
    std::cout << "\t***\tThe number of taxa is not known before this TREES block: "
                 "its trees are not read\n";
    if (open) SkipTreesBlock(in, window);
    std::cout << "\tTREES Block Read.\n";
    return;
  }

  std::vector<NODE*> trees;
  int number = 0;
  while (open && !WindowIs(window, {"END;", "end;", "End;"})) {
    if (WindowIs(window, {"TRAN", "Tran", "tran"})) {
      // The table may be long (real files list hundreds of taxa); numbers
      // are matrix numbers, so it is passed over whole.
      if (!SkipPast(in, ';', kNoLimit)) {
        open = false;
        break;
      }
    } else if (WindowIs(window, {"TREE", "tree", "Tree"})) {
      NODE* tree = ReadTreeCommand(in, ++number, ntaxa, data->taxon_labels);
      if (tree != nullptr) trees.push_back(tree);
    }
    open = SlideWindow(in, window, 4);
  }
  if (!open) std::cout << "\t***\tThe file ends before the END; of the TREES block\n";

  FreeTreeList(list, count);
  int n = static_cast<int>(trees.size());
  list = AllocateTreeList(&n, ntaxa);
  for (int k = 1; k <= n; ++k) {
    CopyTree(trees[k - 1], list[k], ntaxa);
    delete[] trees[k - 1];
  }
  *count = n;
  std::cout << "\t\t" << n << " trees read from file.\n"
            << "\tTREES Block Read.\n";
}
