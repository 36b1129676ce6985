/*
 * Turns a label into the key by which RefuseEqualNames finds duplicate taxa.
 */
#include "data/NexusName.h"

std::string NexusNameAsRead(const std::string& name) {
  std::string read;
  if (name.size() >= 2 && name.front() == '\'' && name.back() == '\'') {
    for (std::size_t i = 1; i + 1 < name.size(); ++i) {
      read += name[i];
      // Skips the second quote of a pair: 'O''Brien' gives O'Brien.
      if (name[i] == '\'' && name[i + 1] == '\'') ++i;
    }
    return read;
  }
  for (char c : name) read += c == '_' ? ' ' : c;
  return read;
}
