#pragma once

#include <functional>
#include <string>
#include <vector>

struct ResultRequests;
struct RunRecord;

// The names of the files a run writes beside its tree file, and the files
// of an earlier run of the same stem that a new run clears away.

// STEM_WHAT_MorvaKine.EXT, the name of a result file of the stem (which may
// hold a folder).
std::string ResultFileName(const std::string& stem, const std::string& what,
                           const std::string& ext);

// K when `name` (a file name without its folder) is the picture of tree K
// of the stem whose own name (without its folder) is stem_name:
// STEM_treeK_MorvaKine.svg, or the .pdf or .png drawn from it, K written
// without leading zeros; 0 otherwise.
long TreePictureNumber(const std::string& stem_name, const std::string& name);

// Calls found(path, K) for every picture of a tree of the stem in the
// stem's folder.
void ForEachTreePicture(const std::string& stem,
                        const std::function<void(const std::string& path, long k)>& found);

// The files the requests write besides the tree file whose names do not
// depend on the trees found: the results table, the consensus file and the
// picture of the consensus, the picture of the first tree (each picture
// with its PDF and PNG when asked for), the table of character changes,
// the record of the run that goes with the tables, the dated trees and the
// support file.
std::vector<std::string> RequestedFileNames(const std::string& stem, const ResultRequests& want);

// The requests of the run: its file's and its command line's.
ResultRequests RunRequests(const RunRecord& run);

// Removes what runs of the stem killed while they wrote left behind: the
// temporary files (see SafeFile) of its tree file, intermediate tree file,
// summary table and result files whose process no longer runs.
void RemoveStaleRunTemporaries(const RunRecord& run);

// Removes the pictures of trees of the stem numbered above `last`, and the
// PDFs and PNGs of trees in a format that `want` does not write: those of
// an earlier result, before the pictures of this one are written, so that
// the folder holds the pictures of one result. Only files named exactly as
// the program names a tree's picture are touched.
void RemoveEarlierTreePictures(const std::string& stem, long last, const ResultRequests& want);
