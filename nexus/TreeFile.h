#pragma once

#include <string>

class DATA;
class NODE;

// Trees from a file of their own (the command line's --trees), for the
// taxa of the matrix read: a NEXUS file, whose last TREES block is read as
// the input's TREES blocks are (TRANSLATE, labels, numbers), or a plain
// Newick file (as R's write.tree, TNT or a paper's supplement gives it),
// one tree a line ended by ';', tips named by their matrix labels (or
// matrix numbers). On entry list is null or a list made by GetTREESBlock
// or this function with *count trees; it is freed and remade to hold the
// complete binary trees of all taxa read, in slots 1..*count. Each tree
// that is not one is reported with its line (or TREE number) and left out.
// False, after a "***" line, when the file cannot be read or holds no
// tree to read (a NEXUS file without a TREES block, an empty file); list
// and count are then as they were.
bool ReadTreeFile(const std::string& path, NODE**& list, DATA* data, int* count);
