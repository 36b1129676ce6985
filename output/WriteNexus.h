#pragma once

#include <cstdio>
#include <string>
#include <vector>

class NODE;

// The file the search keeps up to date with the optimal trees found so far.
inline constexpr char kTempTreeFile[] = "trees_temp.nex";

// Writes rooted trees as a NEXUS TREES block with a TRANSLATE table; a tip
// serving as an ancestor is written as its number right after the ')' of the
// clade it is ancestral to, as in ((1,2))3.
class WriteNexus {
 public:
  // Stream of the single-tree writers (WriteTreeBlock); null otherwise.
  FILE* file;
  // A NEXUS comment (with its brackets and line end) written on the line
  // after #NEXUS by the whole-file writers, such as the run's record
  // (RunProvenance); empty for none.
  std::string header;
  // Comments written beside the trees by the whole-file writers, between
  // [&R] and each tree's description (entry i for tree i, such as its
  // debts); null, or an empty entry, for none.
  const std::vector<std::string>* tree_comments = nullptr;

  WriteNexus();
  // Writes trees 1..*ntrees of the list to path, replacing the file, with
  // labels[1..*ntaxa] in the TRANSLATE table. Returns false (after a "***"
  // message naming the file) when it cannot be created.
  bool WriteNexusTreeFile(NODE** trees, int* ntrees, int* ntaxa, char** labels, const char* path);
  // The same file written to "treefile.nex" with the labels Taxon1, Taxon2...
  bool WriteNexusTreeFile(NODE** trees, int* ntrees, int* ntaxa);
  // "treefile.nex" holding one tree, written through WriteTreeBlock.
  bool WriteNexusTreeFile(NODE* tree, int* ntaxa);
  // A TREES block of one tree (Taxon labels) to the open stream `file`;
  // does nothing when no stream is open.
  void WriteTreeBlock(NODE* tree, int* ntaxa);
  // Description of the clade below node, recursively, left item first:
  // (a,b), or (a)t when t is a fixed tip. No blanks, lengths or labels.
  void WriteNexusTree(FILE* out, NODE* node);
  // Description with branch lengths (":%f" after each tip and each ')'),
  // without the fixed-tip notation; an unset length is written as 0. With
  // mark_ancestors, a fixed tip's number is followed by the comment
  // [&ancestor=1] (read as an annotation of the tip by DendroPy, as its
  // comment by Biopython, passed over by R's ape).
  void WriteNexusTreeWithBL(FILE* out, NODE* node);
  bool mark_ancestors = false;
};
