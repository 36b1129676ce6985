/*
 * Ends a run's ownership, including the user trees held in globals.
 */
#include "driver/RunRecord.h"

#include "driver/UserTrees.h"

void RunRecord::Release() {
  search.reset();
  data.reset();
  ReleaseUserTrees();
}
