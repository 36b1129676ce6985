/*
 * Turns the trees of a TNT tread command into Newick text. StartsWithTread tests the beginning of
 * a stream and rewinds it, TreadTrees then cuts the command into one string per tree, and
 * TntTreeAsNewick rewrites such a string with commas and taxon numbers counted from 1.
 * LooksLikeTntTree tells from a single line whether blanks, not commas, separate its items.
 */
#include "nexus/TntTrees.h"

#include <cctype>

namespace {

const int kEof = std::char_traits<char>::eof();

bool IsItemEnd(char c) {
  return std::isspace(static_cast<unsigned char>(c)) || c == '(' || c == ')' || c == ',' ||
         c == '*' || c == ';' || c == '[';
}

// The end of the quoted word that starts at i ('' inside is one quote).
std::size_t QuotedEnd(const std::string& text, std::size_t i) {
  // For 'a''b' the doubled quote is stepped over and the end lies after the last quote; an
  // unclosed word runs to the end of the text.
  for (++i; i < text.size(); ++i) {
    if (text[i] != '\'') continue;
    if (i + 1 < text.size() && text[i + 1] == '\'') {
      ++i;
      continue;
    }
    return i + 1;
  }
  return text.size();
}

// The end of the comment that starts at i (TNT writes none; NEXUS habits
// may put one in).
std::size_t CommentEnd(const std::string& text, std::size_t i) {
  const std::size_t close = text.find(']', i);
  return close == std::string::npos ? text.size() : close + 1;
}

bool AllDigits(const std::string& word) {
  if (word.empty()) return false;
  for (char c : word)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

bool StartsWithTread(std::istream& in) {
  std::string word;
  in >> word;
  // An empty stream leaves the fail state set, and seekg would then not move, so the state is
  // cleared first.
  in.clear();
  in.seekg(0);
  if (word.size() < 5) return false;
  for (std::size_t i = 0; i < 5; ++i)
    if (std::tolower(static_cast<unsigned char>(word[i])) != "tread"[i]) return false;
  return word.size() == 5 || word[5] == '\'' || word[5] == '(';
}

// Expects the stream at its start, as StartsWithTread leaves it: the five letters of the word are
// skipped unchecked.
std::vector<std::string> TreadTrees(std::istream& in) {
  std::vector<std::string> trees;
  int c = in.get();
  while (c != kEof && std::isspace(c)) c = in.get();
  for (int k = 0; k < 5 && c != kEof; ++k) c = in.get();  // the word tread
  while (c != kEof && std::isspace(c)) c = in.get();
  if (c == '\'') {  // the title
    while ((c = in.get()) != kEof && c != '\'') {
    }
    c = in.get();
  }
  std::string text;
  bool quoted = false;
  for (; c != kEof; c = in.get()) {
    // A doubled quote flips this twice, so a '*' or ';' later in the same name still does not
    // split the tree.
    if (c == '\'') quoted = !quoted;
    if (!quoted && (c == '*' || c == ';')) {
      if (text.find_first_not_of(" \t\r\n") != std::string::npos) trees.push_back(text);
      text.clear();
      if (c == ';') break;
      continue;
    }
    text += static_cast<char>(c);
  }
  // A last tree without its closing ';' is kept too.
  if (text.find_first_not_of(" \t\r\n") != std::string::npos) trees.push_back(text);
  return trees;
}

// "(0 (1 2))" becomes "(1,(2,3))": the blank is dropped, and the comma is written when the next
// item begins.
std::string TntTreeAsNewick(const std::string& text) {
  std::string out;
  // After an item (a word or a clade's ')'), the next item is its sibling.
  bool after_item = false;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (std::isspace(static_cast<unsigned char>(c)) || c == '*' || c == ';') {
      ++i;
    } else if (c == '[') {
      const std::size_t end = CommentEnd(text, i);
      // after_item stays as it was, so "0 [x] 1" gives "1[x],2".
      out.append(text, i, end - i);
      i = end;
    } else if (c == ',') {
      out += ',';
      after_item = false;
      ++i;
    } else if (c == ')') {
      out += ')';
      after_item = true;
      ++i;
    } else {
      if (after_item) out += ',';
      if (c == '(') {
        out += '(';
        after_item = false;
        ++i;
        continue;
      }
      // The branches above take every character IsItemEnd stops at, so the word is never empty and
      // i moves on.
      std::size_t end = i;
      if (c == '\'') {
        end = QuotedEnd(text, i);
      } else {
        while (end < text.size() && !IsItemEnd(text[end])) ++end;
      }
      const std::string word = text.substr(i, end - i);
      // A TNT number counts from 0; one too long for a taxon number stays
      // as written and is refused by the reader.
      out += AllDigits(word) && word.size() <= 9 ? std::to_string(std::stol(word) + 1) : word;
      after_item = true;
      i = end;
    }
  }
  return out;
}

// "(0 (1 2))" gives true and "(a, b)" false: a comma outside quotes and comments decides at once,
// even after a separating blank.
bool LooksLikeTntTree(const std::string& line) {
  bool blank_between = false;
  bool after_item = false;
  for (std::size_t i = 0; i < line.size();) {
    const char c = line[i];
    if (c == ',') return false;
    if (c == '\'') {
      i = QuotedEnd(line, i);
      after_item = true;
      continue;
    }
    if (c == '[') {
      i = CommentEnd(line, i);
      continue;
    }
    if (std::isspace(static_cast<unsigned char>(c))) {
      std::size_t next = line.find_first_not_of(" \t\r", i);
      if (after_item && next != std::string::npos && line[next] != ')' && line[next] != ';' &&
          line[next] != '*' && line[next] != ':')
        blank_between = true;
      i = next == std::string::npos ? line.size() : next;
      continue;
    }
    after_item = c != '(';
    ++i;
  }
  return blank_between;
}
