#pragma once

struct RunRecord;
class NODE;

// Size of the result tree list: the search's tree limit, or, when the trees
// of the TREES block are scored instead, at least their number.
int ResultListSize(const RunRecord& run);

// In place of a search: copies the given trees (those of the TREES block
// before the SCORE command, or for the command-line option those of the
// last TREES block) into slots 1..count of trees (count set), scores each
// as given and, when asked, gives each the best ancestor assignment the
// ancestor search finds on it; prints the table of scores. A tree of the
// block with polytomies (unresolved_usertrees) takes its place as the best
// binary resolution that a search keeping its clades finds, with the run's
// settings. False (after a
// "***" message) when there are no such trees or they are trees of other
// taxa.
bool ScoreGivenTrees(RunRecord& run, NODE** trees, int& count);
