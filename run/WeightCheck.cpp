#include "run/WeightCheck.h"

#include <cfloat>
#include <cmath>
#include <iostream>

#include "data/ChrType.h"
#include "data/DATA.h"

namespace {

// Sums in single precision may round up a little at every step; half of
// the range is kept free for that.
const double kRoundingRoom = 2.0;

// The span of intervals of the dated taxa (last appearance of the latest
// minus first appearance of the earliest); 0 without dates.
double IntervalSpan(const DATA* data) {
  const int ntaxa = *data->GetNTaxa();
  if (!data->has_strat || data->GetFInt(0) == nullptr || data->GetLInt(0) == nullptr) return 0;
  int lo = -1;
  int hi = -1;
  for (int t = 1; t <= ntaxa; ++t) {
    const int fa = *data->GetFInt(t);
    const int la = *data->GetLInt(t);
    if (fa < 0) continue;
    if (lo < 0 || fa < lo) lo = fa;
    if (fa > hi) hi = fa;
    if (la > hi) hi = la;
  }
  return lo < 0 ? 0 : hi - lo;
}

void ReportWeight(int chr, float weight, const char* why) {
  std::cout << "\n\t***\tThe weight " << weight << " of character " << chr << " " << why
            << ". Give smaller weights in the ASSUMPTIONS block. Nothing was searched or "
               "written.\n";
}

}  // namespace

bool WeightsAreScorable(const DATA* data) {
  const int nchrs = *data->GetNChrs();
  const double branches = 2.0 * *data->GetNTaxa() - 2.0;
  const int strat = data->has_strat ? data->GetStratChr() : 0;
  double total = 0;
  double largest = -1;
  int largest_chr = 0;
  for (int c = 1; c <= nchrs; ++c) {
    const float w = *data->GetChrWeight(c);
    if (!std::isfinite(w)) {
      ReportWeight(c, w, "is not a finite number");
      return false;
    }
    double per_branch = 0;
    if (c == strat) {
      per_branch = IntervalSpan(data);
    } else if (*data->GetChrType(c) != kStratType) {
      const int states = *data->GetNStates(c);
      per_branch = states > 1 ? states - 1 : 1;
    }
    const double part = std::fabs(static_cast<double>(w)) * per_branch * branches;
    total += part;
    if (part > largest) {
      largest = part;
      largest_chr = c;
    }
  }
  if (total * kRoundingRoom <= FLT_MAX) return true;
  ReportWeight(largest_chr, *data->GetChrWeight(largest_chr),
               "makes the largest debt a tree could have too large for the program's numbers "
               "(single precision, at most 3.4e38)");
  return false;
}
