#include "nexus/OutgroupNames.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>
#include <vector>

#include "data/DATA.h"
#include "nexus/TranslateTable.h"

namespace {

// The taxon a name written as a taxon number gives: digits only (nine at
// most, so that it converts) and 1..ntaxa; 0 otherwise.
int TaxonOfNumber(const std::string& name, int ntaxa) {
  if (name.empty() || name.size() > 9) return 0;
  for (char c : name) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
  }
  const int t = std::stoi(name);
  return (t >= 1 && t <= ntaxa) ? t : 0;
}

// A name as the nearness of names compares it: read the NEXUS way, blanks
// and underscores alike, lower case.
std::string Folded(const std::string& name) {
  std::string folded = LooseTaxonName(name);
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}

// The edit distance of a and b (insertions, deletions, substitutions), or
// any value above limit once it is sure to exceed it.
int EditDistance(const std::string& a, const std::string& b, int limit) {
  const int la = static_cast<int>(a.size());
  const int lb = static_cast<int>(b.size());
  if (std::abs(la - lb) > limit) return limit + 1;
  std::vector<int> row(static_cast<std::size_t>(lb) + 1);
  for (int j = 0; j <= lb; ++j) row[static_cast<std::size_t>(j)] = j;
  for (int i = 1; i <= la; ++i) {
    int diagonal = row[0];
    row[0] = i;
    int least = row[0];
    for (int j = 1; j <= lb; ++j) {
      const std::size_t sj = static_cast<std::size_t>(j);
      const int above = row[sj];
      const int change = diagonal + (a[static_cast<std::size_t>(i - 1)] == b[sj - 1] ? 0 : 1);
      row[sj] = std::min({above + 1, row[sj - 1] + 1, change});
      diagonal = above;
      least = std::min(least, row[sj]);
    }
    if (least > limit) return limit + 1;
  }
  return row[static_cast<std::size_t>(lb)];
}

}  // namespace

int FindOutgroupTaxon(const std::string& name, const DATA* data) {
  return OutgroupLookup(data).Find(name);
}

int OutgroupLookup::Find(const std::string& name) {
  if (data_->taxon_labels == nullptr) return 0;
  const int n = *data_->GetNTaxa();
  if (!made_) {
    taxon_of_.reserve(static_cast<std::size_t>(n));
    for (int t = 1; t <= n; ++t) {
      if (data_->taxon_labels[t] != nullptr) taxon_of_.emplace(data_->taxon_labels[t], t);
    }
    made_ = true;
  }
  const auto found = taxon_of_.find(name);
  return found != taxon_of_.end() ? found->second : TaxonOfNumber(name, n);
}

std::vector<std::string> OutgroupLookup::Closest(const std::string& name, int count) {
  std::vector<std::string> names;
  if (data_->taxon_labels == nullptr || name.empty() || count < 1 || suggested_ >= kMostSuggested) {
    return names;
  }
  ++suggested_;
  const int n = *data_->GetNTaxa();
  const std::string folded = Folded(name);
  // The nearest so far, as (distance, row), kept sorted.
  std::vector<std::pair<int, int>> best;
  const int no_limit = static_cast<int>(folded.size()) + DATA::kLabelSize;
  for (int t = 1; t <= n; ++t) {
    if (data_->taxon_labels[t] == nullptr) continue;
    const bool full = static_cast<int>(best.size()) == count;
    const int limit = full ? best.back().first - 1 : no_limit;
    if (limit < 0) break;
    const std::string label = Folded(data_->taxon_labels[t]);
    // A part of a name (the genus alone, the epithet) is as near as can be.
    const bool part = !folded.empty() && label.find(folded) != std::string::npos;
    const int d = part ? 0 : EditDistance(folded, label, limit);
    if (d > limit) continue;
    if (full) best.pop_back();
    best.insert(std::upper_bound(best.begin(), best.end(), std::make_pair(d, t)),
                std::make_pair(d, t));
  }
  for (const auto& [d, t] : best) names.emplace_back(data_->taxon_labels[t]);
  return names;
}
