#pragma once

#include <vector>

#include "analysis/CladeSupport.h"

struct RunRecord;
class NODE;

// --decay: the decay (Bremer) support of every clade of the strict
// consensus of the optimal trees 1..count: the least total debt of a tree
// without the clade, found by a search with the run's settings that forbids
// it, less the best debt. Each is a whole search with the run's replicates,
// seeded as the run is; they run on --jobs worker processes (default: the
// cores), or on the ranks of an MPI job (RankPool: rank 0 orders the others
// to run ServeDecaySupport with the clades searched), the lines printed the
// same for any number. A search whose worker or rank died is named on a line
// of its own and sets lost (the run then ends with status 1). Their
// transcripts are
// not shown, one line per clade is. Without a stratigraphic character a clade is a
// side of a branch and a clade of all taxa but one has none; its value is
// then -1 (not measured), as for a clade whose search found no tree or was
// stopped. Returns the support (Kind::kDecay), in the order of the table.
CladeSupport DecaySupport(RunRecord& run, NODE** trees, int count, bool& lost);
void ServeDecaySupport(RunRecord& run, const std::vector<std::vector<int>>& clades);
