#include "nexus/OutgroupNames.h"

#include <cctype>

#include "data/DATA.h"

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
