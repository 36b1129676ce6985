#include "nexus/TaxonNames.h"

#include <cctype>

#include "data/DATA.h"

namespace {

// A name as NEXUS reads it.
std::string AsRead(const std::string& name) {
  std::string read;
  if (name.size() >= 2 && name.front() == '\'' && name.back() == '\'') {
    for (std::size_t i = 1; i + 1 < name.size(); ++i) {
      read += name[i];
      if (name[i] == '\'' && name[i + 1] == '\'') ++i;
    }
    return read;
  }
  for (char c : name) read += c == '_' ? ' ' : c;
  return read;
}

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

std::string TaxonNameAsRead(const std::string& name) { return AsRead(name); }

bool SameTaxonName(const std::string& listed, const std::string& label) {
  if (AsRead(listed) == AsRead(label)) return true;
  // Labels hold at most kLabelSize-1 characters; longer names were cut.
  if (listed.size() < static_cast<std::size_t>(DATA::kLabelSize - 1)) return false;
  std::string cut = AsRead(WithoutSerial(label));
  return !cut.empty() && AsRead(listed).compare(0, cut.size(), cut) == 0;
}
