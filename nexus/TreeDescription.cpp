#include "nexus/TreeDescription.h"

#include <cctype>
#include <iostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "nexus/NexusTokens.h"
#include "nexus/TranslateTable.h"
#include "tree/NODE.h"
#include "tree/TreeStore.h"

namespace {

const int kEof = std::char_traits<char>::eof();

// What the clade reader keeps while it reads one description.
struct CladeReading {
  DescriptionReading* names = nullptr;  // labels, keys, and what was passed over
  std::vector<bool> seen;               // tips met so far, by taxon number
  std::string fault;                    // the first fault found; empty while none
  // The taxon of each label, exactly and in its loose form, made at the
  // first label met (a description names up to every taxon, so looking each
  // one up in the rows would take time in the square of the taxa); the
  // first row wins a repeated label.
  std::unordered_map<std::string, int> taxon_of;
  std::unordered_map<std::string, int> taxon_of_loose;
};

// Whether a word (a tip, a node label) begins at c.
bool StartsWord(int c) {
  return c != kEof && !std::isspace(c) && c != '(' && c != ')' && c != ',' && c != ';' &&
         c != ':' && c != '[';
}

// A tip word without its quotes, a doubled quote inside as one; an
// unquoted word as it stands.
std::string Unquoted(const std::string& word) {
  if (word.empty() || word.front() != '\'') return word;
  std::string plain;
  const std::size_t end = word.size() > 1 && word.back() == '\'' ? word.size() - 1 : word.size();
  for (std::size_t i = 1; i < end; ++i) {
    plain += word[i];
    if (word[i] == '\'' && i + 1 < end && word[i + 1] == '\'') ++i;
  }
  return plain;
}

// The name of a taxon in a message: its label, or its number.
std::string TaxonName(int t, const CladeReading& reading) {
  char** labels = reading.names->labels;
  if (labels != nullptr && labels[t] != nullptr && labels[t][0] != '\0') return labels[t];
  return "taxon " + std::to_string(t);
}

// The first tip of a clade, down its left items.
int FirstTip(const NODE* node) {
  while (!node->tip && node->ldesc != nullptr) node = node->ldesc;
  return node->index;
}

// The taxon a tip word stands for: a key of the table, a taxon number (of
// any length: the tree file numbers every taxon) or the taxon whose label
// it is, exactly or read the NEXUS way; 0 when it names none.
int ResolveTip(const std::string& word, int ntaxa, CladeReading& reading) {
  const DescriptionReading& names = *reading.names;
  if (names.translate != nullptr) {
    const int t = names.translate->Find(word);
    if (t > 0) return t;
  }
  const std::string token = Unquoted(word);
  bool digits = !token.empty();
  for (char c : token) digits = digits && std::isdigit(static_cast<unsigned char>(c));
  if (digits) {
    const std::size_t nonzero = token.find_first_not_of('0');
    const std::string number = nonzero == std::string::npos ? "0" : token.substr(nonzero);
    const int t = number.size() > 9 ? 0 : std::stoi(number);
    if (t < 1 || t > ntaxa) {
      reading.fault = "taxon number " + token + " is not between 1 and " + std::to_string(ntaxa);
      return 0;
    }
    return t;
  }
  if (names.labels != nullptr) {
    if (reading.taxon_of.empty()) {
      for (int t = 1; t <= ntaxa; ++t) {
        if (names.labels[t] == nullptr) continue;
        reading.taxon_of.emplace(names.labels[t], t);
        reading.taxon_of_loose.emplace(LooseTaxonName(names.labels[t]), t);
      }
    }
    auto found = reading.taxon_of.find(token);
    if (found != reading.taxon_of.end()) return found->second;
    found = reading.taxon_of_loose.find(LooseTaxonName(word));
    if (found != reading.taxon_of_loose.end()) return found->second;
  }
  reading.fault = "'" + token + "' is neither a taxon number nor a taxon label";
  return 0;
}

// Passes over white space and comments, then a branch length (':' and a
// number) with the white space and comments after it.
void SkipBranchLength(std::istream& in, CladeReading& reading) {
  SkipWhiteAndComments(in);
  if (in.peek() != ':') return;
  in.get();
  SkipWhiteAndComments(in);
  ReadTreesWord(in, true);
  reading.names->branch_lengths = true;
  SkipWhiteAndComments(in);
}

// Records the tip a word names; 0 after a fault.
int TakeTip(const std::string& word, int ntaxa, CladeReading& reading) {
  const int t = ResolveTip(word, ntaxa, reading);
  if (t == 0) return 0;
  if (reading.seen[t]) {
    reading.fault = "taxon " + std::to_string(t) + " appears more than once";
    return 0;
  }
  reading.seen[t] = true;
  return t;
}

// Reads one tip (and its branch length) and records it; 0 after a fault.
int ReadTip(std::istream& in, int ntaxa, CladeReading& reading) {
  const int t = TakeTip(ReadTreesWord(in, true), ntaxa, reading);
  if (t != 0) SkipBranchLength(in, reading);
  return t;
}

// Expects the ')' that closes node's clade of two items.
bool ReadClose(std::istream& in, const NODE* node, CladeReading& reading) {
  SkipWhiteAndComments(in);
  const int c = in.peek();
  if (c == ')') {
    in.get();
    return true;
  }
  if (c == ',') {
    reading.fault = "a clade has more than two items (a multifurcation) at the node joining " +
                    TaxonName(FirstTip(node->ldesc), reading) + " and " +
                    TaxonName(FirstTip(node->rdesc), reading);
  } else {
    reading.fault = "a clade is not closed by ')'";
  }
  return false;
}

// After the first item a of node's clade, when no ',' follows: "(a)t" or
// "(a t)", the tip t standing as the ancestor of a (a fixed tip), and the
// clade's closing. When the word of t was read already (after a clade a of
// two items, where it could have been a's label), it is given as pending.
bool ReadFixedAncestor(std::istream& in, NODE* tree, NODE* node, int n, CladeReading& reading,
                       const std::string* pending) {
  const bool outside = pending == nullptr && in.peek() == ')';
  if (outside) {
    in.get();
    SkipWhiteAndComments(in);
  }
  if (pending == nullptr && !StartsWord(in.peek())) {
    reading.fault = outside ? "a clade has an empty item" : "a clade is not closed by ')'";
    return false;
  }
  const int t = pending != nullptr ? TakeTip(*pending, n, reading) : ReadTip(in, n, reading);
  if (t == 0) return false;
  node->rdesc = &tree[t];
  tree[t].Fix();
  return outside || ReadClose(in, node, reading);
}

// Links the two descendants of a clade just read to it and to each other.
void LinkClade(NODE* node) {
  node->ldesc->anc = node;
  node->rdesc->anc = node;
  node->ldesc->sister = node->rdesc;
  node->rdesc->sister = node->ldesc;
}

// At the ',' after the second item of node's clade, with polytomies
// resolved: the two items so far become a clade of a new node, the left
// item of node, and the next item is read as node's right one.
bool ResolveOneMore(std::istream& in, NODE* tree, int n, int* last, NODE* node,
                    CladeReading& reading) {
  DescriptionReading& names = *reading.names;
  if (names.polytomy.empty()) {
    names.polytomy = "a clade has more than two items (a multifurcation) at the node joining " +
                     TaxonName(FirstTip(node->ldesc), reading) + " and " +
                     TaxonName(FirstTip(node->rdesc), reading);
  }
  // A comb of k items takes k-1 nodes, as a binary tree of them does.
  if (*last + 1 > n - 1) {
    reading.fault = "more clades than a tree of " + std::to_string(n) + " taxa has";
    return false;
  }
  in.get();
  ++*last;
  NODE* inner = &tree[n + *last];
  inner->ldesc = node->ldesc;
  inner->rdesc = node->rdesc;
  LinkClade(inner);
  node->ldesc = inner;
  names.resolved.push_back(n + *last);
  return true;
}

// A clade whose '(' has been read and whose closing has not.
struct OpenClade {
  NODE* node;
  bool has_first;  // its first item is in
};

// After the ')' of a clade of two items: its label (set aside) and its
// branch length. The word is the ancestor of the "((a,b)t)" form instead
// when a clade whose first item this clade is closes right after it; it is
// then put in pending.
void ReadCladeLabel(std::istream& in, const std::vector<OpenClade>& open, CladeReading& reading,
                    std::string& pending, bool& has_pending) {
  SkipWhiteAndComments(in);
  if (!StartsWord(in.peek())) {
    SkipBranchLength(in, reading);
    return;
  }
  std::string word = ReadTreesWord(in, true);
  SkipBranchLength(in, reading);
  if (in.peek() == ')' && !open.empty() && !open.back().has_first) {
    pending = std::move(word);
    has_pending = true;
    return;
  }
  reading.names->node_labels = true;
}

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
    SkipWhiteAndComments(in);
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
    if (!StartsWord(c)) {
      reading.fault =
          (c == kEof) ? "the file ends inside the description" : "a clade has an empty item";
      return false;
    }
    const int t = ReadTip(in, n, reading);
    if (t == 0) return false;
    // The tip is an item of the innermost clade; every clade it completes
    // is in turn an item of the clade around it.
    NODE* item = &tree[t];
    std::string pending;
    bool has_pending = false;
    for (;;) {
      OpenClade& top = open.back();
      bool two_items = false;
      if (!top.has_first) {
        top.node->ldesc = item;
        top.has_first = true;
        SkipWhiteAndComments(in);
        if (!has_pending && in.peek() == ',') {
          in.get();
          break;
        }
        if (!ReadFixedAncestor(in, tree, top.node, n, reading, has_pending ? &pending : nullptr)) {
          return false;
        }
        has_pending = false;
      } else {
        top.node->rdesc = item;
        SkipWhiteAndComments(in);
        if (reading.names->resolve_polytomies && in.peek() == ',') {
          if (!ResolveOneMore(in, tree, n, last, top.node, reading)) return false;
          break;
        }
        if (!ReadClose(in, top.node, reading)) return false;
        two_items = true;
      }
      LinkClade(top.node);
      item = top.node;
      open.pop_back();
      if (two_items) {
        ReadCladeLabel(in, open, reading, pending, has_pending);
      } else {
        SkipBranchLength(in, reading);
      }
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

bool ReadTreeDescription(std::istream& in, NODE* tree, int* ntaxa, DescriptionReading& names,
                         std::string* fault) {
  const int n = *ntaxa;
  CladeReading reading;
  reading.names = &names;
  reading.seen.assign(n + 1, false);
  SkipWhiteAndComments(in);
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
  if (!reading.fault.empty() && !names.polytomy.empty() && names.fault_as_polytomy)
    reading.fault = names.polytomy;
  if (fault != nullptr) *fault = reading.fault;
  return reading.fault.empty();
}

bool ReadCladeFromFile(std::istream& in, NODE* tree, int* ntaxa, char** labels,
                       std::string* fault) {
  DescriptionReading names;
  names.labels = labels;
  return ReadTreeDescription(in, tree, ntaxa, names, fault);
}

NODE* ReadCompleteTree(std::istream& in, int* ntaxa, DescriptionReading& reading,
                       std::string& fault) {
  NODE* tree = GetInitializedTree(ntaxa);
  if (ReadTreeDescription(in, tree, ntaxa, reading, &fault)) {
    // In a fresh array a taxon the tree leaves out has a slot never linked.
    int missing = 0;
    for (int t = 1; t <= *ntaxa && missing == 0; ++t) {
      if (tree[t].anc == nullptr) missing = t;
    }
    if (missing == 0) return tree;
    fault = reading.polytomy.empty() || !reading.fault_as_polytomy
                ? "taxon " + std::to_string(missing) + " is missing"
                : reading.polytomy;
  }
  delete[] tree;
  return nullptr;
}

void ReportIgnoredTreeParts(bool branch_lengths, bool node_labels, const char* where) {
  if (!branch_lengths && !node_labels) return;
  std::cout << "\t\t"
            << (branch_lengths && node_labels ? "Branch lengths and node labels"
                : branch_lengths              ? "Branch lengths"
                                              : "Node labels")
            << " in the trees of this " << where << " were read and ignored\n";
}
