#pragma once

#include <istream>
#include <string>
#include <vector>

class NODE;
class TranslateTable;

// The tree-description grammar of the TREES reader: a Newick-like
// description of a binary tree whose tips are taxon numbers or labels, and
// in which a tip may stand as the ancestor of a clade ("(a)t" or "(a t)").
// Descriptions as other programs write them read too: comments anywhere
// between words ([&U], [% ...], [&length=2]), branch lengths (A:1.25,
// (A,B):0.5), labels of internal nodes and support values ((A,B)95,
// (A,B)'clade x') and quoted labels with doubled quotes ('O''Brien'). A
// word right after a clade of two items is the label of that clade, but
// for the ancestor form "((a,b)t)", where it is followed by the ')' of a
// clade that holds nothing else.

// How the tips of a description are named, and what the reading passed
// over (set, never cleared, so one record can gather a whole block).
struct DescriptionReading {
  char** labels = nullptr;                    // taxon labels, rows 1..ntaxa, or null
  const TranslateTable* translate = nullptr;  // the keys of the block's table, or null
  bool branch_lengths = false;                // a branch length was passed over
  bool node_labels = false;                   // a label of an internal node was passed over
  // With resolve_polytomies a clade of more than two items reads as a comb
  // ("(a,b,c)" as "((a,b),c)"): the nodes made for it are listed in
  // resolved (tree array slots), and polytomy names the first such clade as
  // the fault of a reading without it would. A fault met after it is then
  // reported as that fault, so the refusal of the tree reads as it does
  // without the option.
  bool resolve_polytomies = false;
  bool fault_as_polytomy = true;  // false: a later fault is reported as itself
  std::vector<int> resolved;
  std::string polytomy;
};

// Reads one tree description (from the stream's next '(' after blanks and
// comments) into tree, a tree array of *ntaxa taxa; only the slots of the
// tree read are written. A tip is a key of the translate table, or else a
// taxon number (1..*ntaxa, any number of digits) or a taxon label. True when
// the description is a binary tree of distinct taxa 1..*ntaxa (not all taxa
// need to be in it); otherwise tree is left as it was, the reason is put in
// fault (when given) and the character that stopped the reading is left in
// the stream.
bool ReadTreeDescription(std::istream& in, NODE* tree, int* ntaxa, DescriptionReading& reading,
                         std::string* fault = nullptr);

// ReadTreeDescription with tips named by taxon number or, when labels (rows
// 1..*ntaxa) are given, by taxon label.
bool ReadCladeFromFile(std::istream& in, NODE* tree, int* ntaxa, char** labels = nullptr,
                       std::string* fault = nullptr);

// A new tree array holding the description read when it is a complete
// binary tree of all *ntaxa taxa; null (with fault set) otherwise. The
// caller owns the array (delete[]).
NODE* ReadCompleteTree(std::istream& in, int* ntaxa, DescriptionReading& reading,
                       std::string& fault);

// The transcript line that says what the trees kept held that the run does
// not use (branch lengths, node labels), in the trees of the "block" or the
// "file" (where); nothing when they held neither.
void ReportIgnoredTreeParts(bool branch_lengths, bool node_labels, const char* where);
