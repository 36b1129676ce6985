#pragma once

#include <vector>

#include "analysis/CharacterChanges.h"

// Writes the character changes of trees (the k-th entry is tree number
// numbers[k]) as one tab-separated table to path (replaced), readable by
// R's read.delim and pandas: a header line, then for each tree a "change"
// row per character change on each branch (branches numbered in pre-order
// from the root, named by kind and taxa) and a "character" row per
// character with its weight, steps, CI and RI. A change row's last column
// says whether the change is an autapomorphy (of a tip) or a synapomorphy
// (of a clade, or of an ancestor and its descendants), or "ambiguous" when
// only the resolution of the tree (ACCTRAN, DELTRAN) put it on this branch.
// States are the state
// numbers of the matrix (0, 1, ...), a set of several joined by '/'.
// labels[1..ntaxa] name the taxa. False (after a "***" message naming the
// file) when it cannot be written.
bool WriteChangesTable(const std::vector<TreeChanges>& trees, const std::vector<int>& numbers,
                       char** labels, const char* path);
