#pragma once

#include <string>

// The printed lines of a run of independent replicates. Each replicate r
// of N is searched alone, as a search of one replicate with nothing stored
// before it; what that search prints is split here:
//  - its banner: everything before its "AddSeqRep" line (the run prints the
//    banner of replicate 1 once, with the replicate count N);
//  - its lines: from its "AddSeqRep 1 of 1" line, renumbered "AddSeqRep r of
//    N", up to its stop line ("*** Search stopped by ...") or, without one,
//    up to the blank line that opens its island table;
//  - its stop line and island table are left out: the run prints one stop
//    line and the table of the merged islands after replicate N.
// The lines of a replicate thus depend on nothing but the data, the
// settings and its seed, wherever and whenever it ran.
struct SplitTranscript {
  std::string banner;
  std::string lines;
  bool started = false;  // an "AddSeqRep" line was printed
  bool complete = true;  // no stop line, or one that counts the replicate complete
};

SplitTranscript SplitOneReplicate(const std::string& printed, int rep, int reps);
// The banner of a one-replicate search as the banner of reps replicates.
std::string BannerForReplicates(const std::string& banner, int reps);
