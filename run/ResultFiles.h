#pragma once

#include <string>
#include <vector>

#include "output/RunProvenance.h"

struct CladeSupport;
struct RunRecord;
class NODE;

// Writes the result files the run asked for (results table, consensus,
// pictures) for trees 1..count of the result list, after the tree file; the
// island of each tree comes from the run's island records. With support
// (a bootstrap, jackknife or decay of the run's clades), the pictures show
// it: a label at each clade, and on the consensus picture how often each
// taxon stood as an ancestor in the pseudo-replicate trees. False when a
// file could not be written.
bool WriteRequestedResults(const RunRecord& run, NODE** trees, int count,
                           const CladeSupport* support = nullptr);

// The record of how the run was made, for its result files, in two steps.
// Before the search (which releases its outgroup marks and, replicate by
// replicate, reseeds itself): the data file, SEED when given, and the
// settings in force: the MORVAKINE commands (nexus/SettingEcho.h) and the
// command line's --independent-replicates and --time-limit.
RunProvenance ProvenanceBeforeSearch(const RunRecord& run);
// After it: the seed the clock gave when seed_from_clock, and how the
// search ended: complete, stopped (the reason, after how many of the
// replicates) or the given trees scored.
void ProvenanceAfterSearch(RunProvenance& p, const RunRecord& run, bool seed_from_clock,
                           unsigned int clock_seed);

// The debts of trees 1..count of the list as the tree file's comments
// beside them (entry 0 empty); each tree is scored on a copy.
std::vector<std::string> TreeDebtComments(const RunRecord& run, NODE** trees, int count);
