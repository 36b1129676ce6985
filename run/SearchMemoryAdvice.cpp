#include "run/SearchMemoryAdvice.h"

#include <iomanip>
#include <sstream>

#include "search/HeuristicSearchClass.h"
#include "tree/NODE.h"

std::string SearchMemoryAdvice(HeuristicSearchClass& search, int ntaxa) {
  const int channel = *search.GetChannel();
  // A kept tree: its clade table (2n rows of n+1 entries and a row pointer
  // each) and, in the result and island lists, its 2n nodes.
  const double n = ntaxa;
  const double per_tree = 2 * n * (n + 1 + sizeof(bool*)) + 2 * 2 * n * sizeof(NODE);
  std::ostringstream advice;
  advice << "Lower MAXTREES (now " << *search.GetMaxTrees() << ")";
  if (channel > 0) advice << " or CHANNEL (now " << channel << ")";
  advice << " in the MORVAKINE block: each tree the search can keep takes about " << std::fixed
         << std::setprecision(0);
  if (per_tree < 1024 * 1024) {
    advice << per_tree / 1024 << " KiB";
  } else {
    advice << per_tree / (1024 * 1024) << " MiB";
  }
  advice << " with " << ntaxa << " taxa.";
  return advice.str();
}
