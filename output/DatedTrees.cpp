/*
 * Writes the optimal trees with branch lengths in stratigraphic intervals, after a long comment
 * that explains the time axis and lists each taxon's range. The first tree is dated as a trial
 * before the file is opened, so data without usable ranges ends the call with no file begun. Each
 * tree is then copied into one reused array, dated there and written from it, which leaves the
 * caller's trees without lengths. The file counts as written only once Commit succeeds.
 */
#include "output/DatedTrees.h"

#include <cstdio>
#include <iostream>
#include <string>

#include "analysis/StratBranchLengths.h"
#include "data/DATA.h"
#include "output/NexusLabel.h"
#include "output/SafeFile.h"
#include "output/WriteNexus.h"
#include "tree/NODE.h"
#include "tree/OwnedTree.h"
#include "tree/TreeStore.h"

namespace {

// The first or last interval of a taxon as the table shows it ("-" when
// undated).
std::string IntervalText(int interval) { return interval < 0 ? "-" : std::to_string(interval); }

// The youngest last appearance of any taxon: the time from which root.time
// counts back. -1 when no taxon is dated.
int YoungestInterval(const DATA* data) {
  // Starts at the value that means no date, so undated taxa never raise it: last appearances of 4,
  // -1 and 7 give 7.
  int youngest = -1;
  for (int t = 1; t <= *data->GetNTaxa(); ++t) {
    const int last = *data->GetLInt(t);
    if (last > youngest) youngest = last;
  }
  return youngest;
}

void WriteHeader(FILE* out, int count, const DATA* data, const char* source, int youngest,
                 const std::string& header) {
  // The header goes in as an argument, not as the format, so a percent sign in it is printed as it
  // stands.
  std::fprintf(out, "#NEXUS\n%s\n", header.c_str());
  // Opens a comment that runs on to the "]" after the table of ranges. Text from outside, the
  // source and the labels, goes through CommentSafe so that it cannot close it.
  std::fprintf(out,
               "[Dated trees: the %d optimal trees of %s as rooted binary trees, every taxon a "
               "tip, branch lengths in stratigraphic intervals.\n",
               count, CommentSafe(source).c_str());
  std::fputs(
      " Time axis: the interval numbers of the stratigraphic character, the oldest interval the "
      "lowest number; time runs from the root to the tips.\n"
      " An internal node stands at the interval the stratigraphic debt dates it to: the first "
      "appearance of the earliest taxon below it.\n"
      " A tip stands at the taxon's last appearance (its range runs through to there, as with "
      "paleotree's timePaleoPhy add.term=TRUE): its distance from the root is its last "
      "appearance less the root's interval.\n"
      " A taxon placed as an ancestor is a tip marked by the comment &ancestor=1 after its number, "
      "on a branch of length 0 "
      "beside its descendant lineage (a sampled ancestor, as in paleotree and BEAST2), at the node "
      "where that lineage "
      "branches off: the ancestor's first appearance, or its descendants' when they appear "
      "earlier. A taxon without a range stands on a branch of length 0 at its parent node.\n",
      out);
  // The youngest interval is printed twice, once in the formula and once in its explanation. With
  // a youngest interval of 12, a root at interval 3 has T = 9.
  std::fprintf(out,
               " Each tree's comment &root.interval=R,root.time=T (before its description) gives "
               "the root's interval R "
               "and its age T = %d - R in intervals counted back from the youngest last "
               "appearance (interval %d), as paleotree and strap count a tree's root.time back "
               "from the present (in R: tree$root.time <- T).\n",
               youngest, youngest);
  std::fputs(
      " Any node or tip stands at interval R plus its distance from the root. To turn intervals "
      "into ages in Ma, give each node and tip the age of its interval (from a time scale such as "
      "the TIMESCALE file of the pictures): an edge's length in Ma is the age of its upper end "
      "less that of its lower end.\n\n"
      " First and last appearance (interval) of each taxon:\n"
      "\ttaxon\tfirst\tlast\tlabel\n",
      out);
  for (int t = 1; t <= *data->GetNTaxa(); ++t) {
    // A taxon without a range keeps its row, with "-" in both columns. The label comes last.
    std::fprintf(out, "\t%d\t%s\t%s\t%s\n", t, IntervalText(*data->GetFInt(t)).c_str(),
                 IntervalText(*data->GetLInt(t)).c_str(),
                 CommentSafe(data->taxon_labels[t]).c_str());
  }
  std::fputs("]\n\n", out);
}

}  // namespace

bool WriteDatedTreesFile(NODE** trees, int count, DATA* data, const char* source, const char* path,
                         const std::string& header) {
  int* ntaxa = data->GetNTaxa();
  // Each tree is dated on a copy: lengths belong to the slots of an array.
  OwnedTree copy(*ntaxa);
  // Copied only when there is a tree to copy; the test of count in the next condition likewise
  // keeps DateStratBL from an array that was never filled.
  if (count >= 1) CopyTree(trees[1], copy.get(), ntaxa);
  // A negative result means the tree could not be dated. The trial looks at the first tree only,
  // which stands for all of them as they share the same taxon ranges.
  if (count < 1 || DateStratBL(copy.get(), data) < 0) {
    std::cout << "\n\t***\tNo stratigraphic ranges to date the trees by: the dated trees were "
                 "not written\n";
    return false;
  }
  // Taken once for the whole file, so the root ages of all its trees count back from the same
  // interval.
  const int youngest = YoungestInterval(data);
  SafeFile file(path);
  FILE* out = file.stream();
  // Without a stream nothing is written, and control goes straight to Commit, whose result decides
  // what is returned.
  if (out != nullptr) {
    WriteHeader(out, count, data, source, youngest, header);
    std::fputs("BEGIN TREES;\n\n", out);
    std::fputs(TranslateTable(*ntaxa, data->taxon_labels).c_str(), out);
    WriteNexus writer;
    // Set before the first tree is written: the file's comment promises the &ancestor=1 mark on
    // taxa placed as ancestors.
    writer.mark_ancestors = true;
    for (int i = 1; i <= count; ++i) {
      // The copy is made afresh for each tree, so no link or length of the tree before it remains.
      // DateStratBL must follow the copy and precede the writing, which takes the lengths from
      // this array.
      CopyTree(trees[i], copy.get(), ntaxa);
      const int root_interval = DateStratBL(copy.get(), data);
      // The two values add up to the youngest interval: root interval 3 and youngest 12 give
      // root.time=9.
      std::fprintf(out, "\tTREE\tTree_%d = \t[&R]\t[&root.interval=%d,root.time=%d]\t", i,
                   root_interval, youngest - root_interval);
      NODE* root = GetRoot(copy.get(), ntaxa);
      if (root != nullptr) writer.WriteNexusTreeWithBL(out, root);
      std::fputs(";\n", out);
    }
    std::fputs(";\n\nEND;\n", out);
  }
  // Commit comes before any report, since ReportWriteFailure takes the file object to tell what
  // went wrong.
  if (file.Commit()) return true;
  ReportWriteFailure("the dated trees file", file, "the dated trees were not written");
  return false;
}
