/*
 * Converts between tree arrays and text, in two notations. BuildTree and Describe use the nested
 * test notation, through one recursive parser and one recursive printer, while ReadTreeList and
 * WriterText go through the program's own tree reader and writer. The parser links descendants
 * only; BuildTree completes the upward links with GetAncs after the whole text is parsed.
 */
#include "tests/support/TreeText.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "nexus/TreeDescription.h"
#include "output/WriteNexus.h"
#include "tree/TreeStore.h"

namespace testsupport {

namespace {

// Recursive descent over the description; returns the slot it built.
int ParseInto(NODE* tree, int n, const std::string& text, size_t& pos, int& next) {
  if (pos < text.size() && text[pos] == '(') {
    // The slot is taken before the descendants are parsed, which gives the pre-order numbering:
    // with n = 3, "(3,(1*,2))" puts the root in slot 4 and the inner clade in slot 5.
    const int self = next++;
    // A binary tree of n tips has n-1 internal nodes, so slot 2n-1 is the last one; the test comes
    // before the slot is touched.
    if (self > 2 * n - 1) throw std::runtime_error("too many clades in " + text);
    NODE* node = &tree[self];
    ++pos;
    const int l = ParseInto(tree, n, text, pos, next);
    // The length test must come first, as it guards the read; the comparison also steps over the
    // comma.
    if (pos >= text.size() || text[pos++] != ',')
      throw std::runtime_error("expected ',' in " + text);
    const int r = ParseInto(tree, n, text, pos, next);
    if (pos >= text.size() || text[pos++] != ')')
      throw std::runtime_error("expected ')' in " + text);
    node->ldesc = &tree[l];
    node->rdesc = &tree[r];
    node->tip = false;
    node->fixed = false;
    return self;
  }
  int taxon = 0;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    taxon = taxon * 10 + (text[pos++] - '0');
  }
  // Text without a digit leaves taxon at 0, so an empty or unexpected symbol is refused here as
  // well.
  if (taxon < 1 || taxon > n) throw std::runtime_error("bad taxon in " + text);
  NODE* tip = &tree[taxon];
  tip->ldesc = tip->rdesc = nullptr;
  // The flag is written either way, so a tip without '*' loses a mark left in a reused array.
  tip->fixed = pos < text.size() && text[pos] == '*';
  if (tip->fixed) ++pos;
  return taxon;
}

void DescribeInto(NODE* node, std::string& out) {
  if (node->tip) {
    out += std::to_string(node->index);
    if (node->fixed) out += '*';
    return;
  }
  out += '(';
  DescribeInto(node->ldesc, out);
  out += ',';
  DescribeInto(node->rdesc, out);
  out += ')';
}

}  // namespace

void BuildTree(NODE* tree, int n, const std::string& text) {
  size_t pos = 0;
  int next = n + 1;
  // The returned slot is n+1 for a clade, or the taxon itself when the text is a lone tip.
  const int root = ParseInto(tree, n, text, pos, next);
  tree[root].anc = nullptr;
  tree[root].sister = nullptr;
  GetAncs(&tree[root]);
}

TestTree ParseTree(int n, const std::string& text) { return TestTree(n, text); }

std::string Describe(NODE* tree, int n) {
  std::string out;
  DescribeInto(GetRoot(tree, &n), out);
  return out;
}

OwnedTreeList ReadTreeList(const std::vector<std::string>& descriptions, int n) {
  OwnedTreeList list(static_cast<int>(descriptions.size()), n);
  // Trees in the list count from 1, descriptions from 0.
  for (int k = 1; k <= list.m(); ++k) {
    std::istringstream in(descriptions[k - 1]);
    if (!ReadCladeFromFile(in, list[k], &n)) {
      throw std::runtime_error("the reader refuses " + descriptions[k - 1]);
    }
  }
  return list;
}

std::string WriterText(NODE* node, bool with_bl) {
  char* buffer = nullptr;
  size_t size = 0;
  FILE* f = open_memstream(&buffer, &size);
  if (f == nullptr) throw std::runtime_error("open_memstream failed");
  WriteNexus writer;
  if (with_bl) {
    writer.WriteNexusTreeWithBL(f, node);
  } else {
    writer.WriteNexusTree(f, node);
  }
  // Closing comes before the copy because open_memstream guarantees buffer and size only after a
  // flush or close. The buffer is then the caller's to free.
  std::fclose(f);
  std::string text(buffer, size);
  std::free(buffer);
  return text;
}

// An int second argument selects this overload, which starts from the root; a bool selects the one
// that starts from the given node.
std::string WriterText(NODE* tree, int n) { return WriterText(GetRoot(tree, &n)); }

}  // namespace testsupport
