#include "nexus/TreeDescription.h"

#include <cctype>
#include <string>
#include <unordered_map>
#include <vector>

#include "nexus/NexusStream.h"
#include "tree/NODE.h"
#include "tree/TreeStore.h"

namespace {

// What the clade reader keeps while it reads one description.
struct CladeReading {
  char** labels = nullptr;  // accepted in place of numbers (may be null)
  std::vector<bool> seen;   // tips met so far, by taxon number
  std::string fault;        // the first fault found; empty while none
  // The taxon of each label, made at the first label met (a description
  // names up to every taxon, so looking each one up in the rows would take
  // time in the square of the taxa); the first row wins a repeated label.
  std::unordered_map<std::string, int> taxon_of;
};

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
int ResolveTip(const std::string& token, int ntaxa, CladeReading& reading) {
  bool digits = !token.empty();
  for (char c : token) digits = digits && std::isdigit(static_cast<unsigned char>(c));
  if (digits) {
    if (token.size() > 3) {
      reading.fault = "taxon number " + token + " has more than three digits";
      return 0;
    }
    const int t = std::stoi(token);
    if (t < 1 || t > ntaxa) {
      reading.fault = "taxon number " + token + " is not between 1 and " + std::to_string(ntaxa);
      return 0;
    }
    return t;
  }
  if (reading.labels != nullptr) {
    if (reading.taxon_of.empty()) {
      for (int t = 1; t <= ntaxa; ++t) {
        if (reading.labels[t] != nullptr) reading.taxon_of.emplace(reading.labels[t], t);
      }
    }
    const auto found = reading.taxon_of.find(token);
    if (found != reading.taxon_of.end()) return found->second;
  }
  reading.fault = "'" + token + "' is neither a taxon number nor a taxon label";
  return 0;
}

// Reads one tip and records it; 0 after a fault.
int ReadTip(std::istream& in, int ntaxa, CladeReading& reading) {
  const std::string token = ReadToken(in);
  const int t = ResolveTip(token, ntaxa, reading);
  if (t == 0) return 0;
  if (reading.seen[t]) {
    reading.fault = "taxon " + std::to_string(t) + " appears more than once";
    return 0;
  }
  reading.seen[t] = true;
  return t;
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

// After the first item a of node's clade, when no ',' follows: "(a)t" or
// "(a t)", the tip t standing as the ancestor of a (a fixed tip), and the
// clade's closing.
bool ReadFixedAncestor(std::istream& in, NODE* tree, NODE* node, int n, CladeReading& reading) {
  const bool outside = (in.peek() == ')');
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

// Links the two descendants of a clade just read to it and to each other.
void LinkClade(NODE* node) {
  node->ldesc->anc = node;
  node->rdesc->anc = node;
  node->ldesc->sister = node->rdesc;
  node->rdesc->sister = node->ldesc;
}

// A clade whose '(' has been read and whose closing has not.
struct OpenClade {
  NODE* node;
  bool has_first;  // its first item is in
};

// Reads the clade of node n+1, whose '(' has been read, with every clade
// in it. Each clade holds two items ("(a,b)") or an item and a fixed tip
// ("(a)t", "(a t)"); an item is a tip or a clade. Clades get the internal
// nodes n+1, n+2, ... in the order their '(' comes (pre-order), and *last
// tells how many were given out. Nesting is as deep as the text makes it,
// so the clades open at a time are kept on a list of their own instead of
// the call stack. False on the first fault.
bool ReadClades(std::istream& in, NODE* tree, int n, int* last, CladeReading& reading) {
  std::vector<OpenClade> open{{&tree[n + 1], false}};
  *last = 1;
  for (;;) {
    // The next item of the innermost open clade.
    SkipWhiteSpace(in);
    const int c = in.peek();
    if (c == '(') {
      // A tree of n taxa has n-1 clades; slot n+last must stay in the array.
      if (*last + 1 > n - 1) {
        reading.fault = "more clades than a tree of " + std::to_string(n) + " taxa has";
        return false;
      }
      in.get();
      ++*last;
      open.push_back({&tree[n + *last], false});
      continue;
    }
    if (EndsToken(c)) {
      reading.fault = (c == std::char_traits<char>::eof()) ? "the file ends inside the description"
                                                           : "a clade has an empty item";
      return false;
    }
    const int t = ReadTip(in, n, reading);
    if (t == 0) return false;
    // The tip is an item of the innermost clade; every clade it completes
    // is in turn an item of the clade around it.
    NODE* item = &tree[t];
    for (;;) {
      OpenClade& top = open.back();
      if (!top.has_first) {
        top.node->ldesc = item;
        top.has_first = true;
        SkipWhiteSpace(in);
        if (in.peek() == ',') {
          in.get();
          break;
        }
        if (!ReadFixedAncestor(in, tree, top.node, n, reading)) return false;
      } else {
        top.node->rdesc = item;
        if (!ReadClose(in, reading)) return false;
      }
      LinkClade(top.node);
      item = top.node;
      open.pop_back();
      if (open.empty()) return true;
    }
  }
}

// Copies the slots of the tree read in src (the tips seen and the internal
// nodes n+1..n+last) into the same slots of dst, links translated.
void CopyReadSlots(NODE* src, NODE* dst, int n, int last, const std::vector<bool>& seen) {
  auto in_dst = [dst](NODE* node) { return node == nullptr ? nullptr : &dst[node->index]; };
  auto copy = [&](int k) {
    const NODE& from = src[k];
    NODE& to = dst[k];
    to.ldesc = from.tip ? nullptr : in_dst(from.ldesc);
    to.rdesc = from.tip ? nullptr : in_dst(from.rdesc);
    to.anc = in_dst(from.anc);
    to.sister = from.anc == nullptr ? nullptr : in_dst(from.sister);
    to.tip = from.tip;
    to.fixed = from.fixed;
    to.index = k;
  };
  for (int t = 1; t <= n; ++t) {
    if (seen[t]) copy(t);
  }
  for (int k = n + 1; k <= n + last; ++k) copy(k);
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
    int last = 0;
    if (ReadClades(in, temp, n, &last, reading)) {
      NODE* root = &temp[n + 1];
      root->anc = nullptr;
      root->sister = nullptr;
      CopyReadSlots(temp, tree, n, last, reading.seen);
    }
    delete[] temp;
  }
  if (fault != nullptr) *fault = reading.fault;
  return reading.fault.empty();
}
