#include "nexus/TaxonNames.h"

#include <cctype>

#include "data/DATA.h"
#include "data/NexusName.h"

namespace {

// The label without a "~k" ending that the shortening of equal names adds.
std::string WithoutSerial(const std::string& label) {
  const std::size_t tilde = label.rfind('~');
  if (tilde == std::string::npos || tilde + 1 == label.size()) return label;
  for (std::size_t i = tilde + 1; i < label.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(label[i])) && label[i] != '\'') return label;
  }
  std::string kept = label.substr(0, tilde);
  if (label.back() == '\'') kept += '\'';
  return kept;
}

}  // namespace

bool SameTaxonName(const std::string& listed, const std::string& label) {
  if (NexusNameAsRead(listed) == NexusNameAsRead(label)) return true;
  // Labels hold at most kLabelSize-1 characters; longer names were cut.
  if (listed.size() < static_cast<std::size_t>(DATA::kLabelSize - 1)) return false;
  std::string cut = NexusNameAsRead(WithoutSerial(label));
  return !cut.empty() && NexusNameAsRead(listed).compare(0, cut.size(), cut) == 0;
}
