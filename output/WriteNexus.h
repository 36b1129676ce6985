#pragma once

#include <cstdio>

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
  // A note written as a NEXUS comment on a line of its own before the TREES
  // block of the whole-file writers (no brackets in it); null for none.
  const char* note = nullptr;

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
