/*
 * Turns labels and free text into pieces a NEXUS reader takes whole: labels are quoted where
 * needed on their way into the TRANSLATE table, while comment text only has its brackets swapped.
 */
#include "output/NexusLabel.h"

#include <cstring>

namespace {

bool BreaksAWord(char c) {
  // Without the cast, bytes of 128 and above (UTF-8 names) would be negative where char is signed
  // and count as blanks.
  return static_cast<unsigned char>(c) <= ' ' || c == 127 ||
         std::strchr("()[]{}/\\,;:=*'\"`+-<>", c) != nullptr;
}

// 'text' with every quote inside doubled, as one whole word.
bool IsQuotedWord(const std::string& label) {
  if (label.size() < 2 || label.front() != '\'' || label.back() != '\'') return false;
  for (size_t i = 1; i + 1 < label.size(); ++i) {
    if (label[i] != '\'') continue;
    // An inner quote needs its twin before the closing quote: 'it''s' passes, 'a'' fails because
    // its second quote is the closing one.
    if (i + 2 >= label.size() || label[i + 1] != '\'') return false;
    ++i;
  }
  return true;
}

}  // namespace

std::string NexusLabel(const std::string& label) {
  if (IsQuotedWord(label)) return label;
  // An empty label is not plain, so it comes out as ''.
  bool plain = !label.empty();
  for (char c : label) plain = plain && !BreaksAWord(c);
  if (plain) return label;
  std::string word = "'";
  for (char c : label) {
    word += c;
    if (c == '\'') word += '\'';
  }
  return word + "'";
}

std::string TranslateTable(int ntaxa, char** labels) {
  std::string table = "\tTRANSLATE\n";
  for (int t = 1; t <= ntaxa; ++t) {
    table += "\t\t" + std::to_string(t) + "\t" + NexusLabel(labels[t]);
    table += t < ntaxa ? ",\n" : "\n;\n\n";
  }
  return table;
}

std::string CommentSafe(const char* text) {
  std::string s = text != nullptr ? text : "";
  for (char& c : s) {
    if (c == '[') c = '(';
    if (c == ']') c = ')';
  }
  return s;
}
