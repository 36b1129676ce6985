/*
 * Starts nodes without links and guards the ancestor mark, whose conflict check depends on a
 * current sister link.
 */
#include "tree/NODE.h"

#include <iostream>

NODE::NODE()
    : ldesc(nullptr),
      rdesc(nullptr),
      anc(nullptr),
      sister(nullptr),
      tip(false),
      fixed(false),
      index(0) {}

// A refusal is only printed, so callers must read fixed afterwards.
void NODE::Fix() {
  if (!tip) {
    std::cout << "\n***\tAttempted to fix an internal node " << index << "\n";
    return;
  }
  // Two sister tips cannot both be ancestors of one another's lineage.
  if (sister != nullptr && sister->fixed) {
    std::cout << "\n***\tAttempted to fix a tip (" << index << ") that was already fixed ("
              << sister->index << ")\n";
    return;
  }
  fixed = true;
}

void NODE::Unfix() { fixed = false; }
