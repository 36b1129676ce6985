/*
 * Cuts the printed text of a one-replicate search into banner and replicate lines, and puts the
 * run's own numbers in place of the 1s. The end is found first, from the back: the last table
 * heading, then the last stop line before it. The replicate's line is then sought from the front.
 */
#include "parallel/ReplicateTranscript.h"

namespace {

const char kRepLine[] = "\nAddSeqRep 1 of 1\t";
const char kStopLine[] = "\n\t***\tSearch stopped by ";
const char kStopComplete[] = " with 1 of 1 replicates complete";
const char kTableHead[] = "\n\tIsland\tDebt\tNTrees(NTops)\tFirst-Last\tTimes Hit\n";
const char kBannerCount[] = "(1 RandSeqAdd reps";

}  // namespace

SplitTranscript SplitOneReplicate(const std::string& printed, int rep, int reps) {
  SplitTranscript split;
  size_t end = printed.rfind(kTableHead);
  if (end == std::string::npos) end = printed.size();
  const size_t stop = printed.rfind(kStopLine, end);
  if (stop != std::string::npos) {
    end = stop;
    // The stop line opens with a newline, so its end is sought one character on.
    const size_t line_end = printed.find('\n', stop + 1);
    const std::string line = printed.substr(stop, line_end - stop);
    split.complete = line.find(kStopComplete) != std::string::npos;
  }
  const size_t start = printed.find(kRepLine);
  if (start == std::string::npos || start > end) {
    split.banner = printed.substr(0, end);
    split.complete = false;
    return split;
  }
  split.started = true;
  split.banner = printed.substr(0, start);
  // sizeof counts the closing null, hence the -1; replicate 3 of 10 begins "AddSeqRep 3 of 10".
  split.lines = "\nAddSeqRep " + std::to_string(rep) + " of " + std::to_string(reps) + "\t" +
                printed.substr(start + sizeof kRepLine - 1, end - start - (sizeof kRepLine - 1));
  return split;
}

std::string BannerForReplicates(const std::string& banner, int reps) {
  const size_t at = banner.find(kBannerCount);
  if (at == std::string::npos) return banner;
  return banner.substr(0, at) + "(" + std::to_string(reps) + " RandSeqAdd reps" +
         banner.substr(at + sizeof kBannerCount - 1);
}
