#pragma once

#include <string>
#include <vector>

class DATA;
class NODE;
struct UnresolvedTree;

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
// A tree with a polytomy is refused from list, and with unresolved given
// kept there (replacing what it held when the file is read); say_polytomies
// false leaves out the line that refuses it.
bool ReadTreeFile(const std::string& path, NODE**& list, DATA* data, int* count,
                  std::vector<UnresolvedTree>* unresolved = nullptr, bool say_polytomies = true);

// The constraint of a search (--constraint) from a file that holds one tree
// of all the taxa, binary or with polytomies, read as ReadTreeFile reads:
// its clades (taxa below each internal node but the root). False, after a
// "***" line, when the file holds no such tree or more than one.
bool ReadConstraintTree(const std::string& path, DATA* data, std::vector<std::vector<int>>& clades);
