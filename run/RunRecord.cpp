/*
 * Frees a run's search, matrix data and user trees.
 */
#include "run/RunRecord.h"

#include "nexus/UserTrees.h"

void RunRecord::Release() {
  search.reset();
  data.reset();
  // Globals, not members: any record's release clears them.
  ReleaseUserTrees();
}
