#include "driver/OutgroupNames.h"

#include <cctype>

#include "data/DATA.h"

int FindOutgroupTaxon(const std::string& name, const DATA* data) {
  if (data->taxon_labels == nullptr) return 0;
  const int n = *data->GetNTaxa();
  for (int t = 1; t <= n; ++t) {
    if (data->taxon_labels[t] != nullptr && name == data->taxon_labels[t]) return t;
  }
  // A taxon number: digits only (nine at most, so that it converts).
  if (name.empty() || name.size() > 9) return 0;
  for (char c : name) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
  }
  const int t = std::stoi(name);
  return (t >= 1 && t <= n) ? t : 0;
}
