#pragma once

struct RunRecord;

// True, after a "***" message, when the input file is one of the files the
// run writes its results to or replaces: the tree file, trees_temp.nex, the
// summary table when it is built in, and the result files the run's
// requests name so far (results table, consensus, pictures; every picture
// of a tree of the stem when pictures of trees are asked for). The run
// would overwrite or remove its own input. Files are compared by identity
// (device and inode), so another name for the same file (a link, a path
// through another folder) is found too. Result files that do not exist yet
// cannot be the input.
bool InputIsAResultFile(const char* input, const RunRecord& run);
