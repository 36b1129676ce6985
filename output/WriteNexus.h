#pragma once

#include <cstdio>

class NODE;

// Writes rooted trees as a NEXUS TREES block with a TRANSLATE table; a tip
// serving as an ancestor is written as its number right after the ')' of the
// clade it is ancestral to, as in ((1,2))3.
class WriteNexus {
 public:
  FILE* file;

  WriteNexus();
  // Writes trees 1..*ntrees of the list to path, replacing the file.
  // Returns false (after a "***" message naming the file) when it cannot be
  // created.
  bool WriteNexusTreeFile(NODE** trees, int* ntrees, int* ntaxa, char** labels, const char* path);
  bool WriteNexusTreeFile(NODE** trees, int* ntrees, int* ntaxa);
  bool WriteNexusTreeFile(NODE* tree, int* ntaxa);
  void WriteTreeBlock(NODE* tree, int* ntaxa);
  void WriteNexusTree(FILE* out, NODE* node);
  void WriteNexusTreeWithBL(FILE* out, NODE* node);
};
