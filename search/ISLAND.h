#pragma once

// The record of one island of the search: the trees one replicate reached
// at its final debt.
struct ISLAND {
  int ntrees = 0;
  int ntops = 0;
  int first = -1;  // index of the island's first stored optimal tree, or -1
  int last = -1;   // first + ntrees - 1 at the best debt, or -1
  int hits = 0;    // replicates that ended in this island
  float debt = 0.0f;
};
