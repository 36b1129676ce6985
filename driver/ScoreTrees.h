#pragma once

struct RunRecord;
class NODE;

// Size of the result tree list: the search's tree limit, or, when the trees
// of the TREES block are scored instead, at least their number.
int ResultListSize(const RunRecord& run);

// In place of a search: copies the trees of the TREES block into slots
// 1..count of trees (count set), scores each as given and, when asked,
// gives each the best ancestor assignment the ancestor search finds on it;
// prints the table of scores. False (after a "***" message) when no trees
// were read.
bool ScoreGivenTrees(RunRecord& run, NODE** trees, int& count);
