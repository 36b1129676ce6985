#pragma once

#include <string>
#include <vector>

class NODE;

// What one replicate of a run of independent replicates leaves: its
// printed lines and its island (debt, size, topologies, the trees it
// stored). A process that runs a replicate makes one; the process that
// writes the results merges them in replicate order (ReplicateMerge).
struct ReplicateOutcome {
  int rep = 0;            // 1-based
  bool ran = false;       // its island was closed
  bool complete = false;  // it ran to its end (no stop request cut it short)
  int stop_reason = 0;    // the stop request its process had seen (StopReason), 0 for none
  std::string banner;     // the search banner of its one-replicate search
  std::string lines;      // its printed lines (see ReplicateTranscript.h)
  float debt = 0.0f;
  int ntrees = 0;  // island size (may exceed trees.size() at the tree limit)
  int ntops = 0;
  // The stored trees as node tables (TreeTable), in island order.
  std::vector<std::vector<int>> trees;
  long long trees_judged = 0;
};

// A tree array of 2*ntaxa slots as a table of six whole numbers a slot:
// the slots of ldesc, rdesc, anc and sister (-1 for none), tip, fixed.
std::vector<int> TreeTable(const NODE* tree, int ntaxa);
// Makes the tree of a table in a tree array of 2*ntaxa slots. False (the
// tree untouched) when the table is not one of such an array.
bool LoadTreeTable(const std::vector<int>& table, NODE* tree, int ntaxa);

// The outcome as bytes, and back; Decode is false on bytes that are not an
// outcome (short, overlong counts).
std::string EncodeOutcome(const ReplicateOutcome& outcome);
bool DecodeOutcome(const std::string& bytes, ReplicateOutcome& outcome);
