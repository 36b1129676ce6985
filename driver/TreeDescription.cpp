#include "driver/TreeDescription.h"

#include <cctype>
#include <string>
#include <vector>

#include "driver/NexusStream.h"
#include "tree/NODE.h"
#include "tree/TreeStore.h"

namespace {

// What the clade reader keeps while it reads one description.
struct CladeReading {
  char** labels = nullptr;   // accepted in place of numbers (may be null)
  std::vector<bool> seen;    // tips met so far, by taxon number
  std::string fault;         // the first fault found; empty while none
};

bool ReadCladeMachine(std::istream& in, NODE* tree, int k, int& last, int* ntaxa,
                      CladeReading& reading);

// Longest token kept from a description; taxon labels hold at most 29
// characters and tip numbers at most three digits.
const std::size_t kMaxToken = 99;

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
  SkipWhiteSpace(in);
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
  SkipWhiteSpace(in);
  const int c = in.peek();
  if (c == ')') {
    in.get();
    return true;
  }
  reading.fault = (c == ',') ? "a clade has more than two items (a multifurcation)"
                             : "a clade is not closed by ')'";
  return false;
}

// Reads the two items of the clade of node *ntaxa+k, whose '(' has been
// read, and its closing: "(a,b)", "(a)t" or "(a t)" with t a fixed tip
// (ancestor of a). Items are read in order, clades recursively (pre-order);
// last is the number of internal nodes given out. False on the first fault.
bool ReadCladeMachine(std::istream& in, NODE* tree, int k, int& last, int* ntaxa,
                      CladeReading& reading) {
  const int n = *ntaxa;
  NODE* node = &tree[n + k];
  node->ldesc = ReadItem(in, tree, last, ntaxa, reading);
  if (node->ldesc == nullptr) return false;
  SkipWhiteSpace(in);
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
    SkipWhiteSpace(in);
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

}  // namespace

bool ReadCladeFromFile(std::istream& in, NODE* tree, int* ntaxa, char** labels,
                       std::string* fault) {
  const int n = *ntaxa;
  CladeReading reading;
  reading.labels = labels;
  reading.seen.assign(n + 1, false);
  SkipWhiteSpace(in);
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
