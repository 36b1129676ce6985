/*
 * Splits command text into tokens by peeking at the next character and consuming it only once it
 * is known to belong to the token. SkipCommand works on those tokens, so a ';' inside a quoted
 * string or a comment does not end the command for it. ReadCommandValue reads plain characters
 * instead and stops at the first ';'.
 */
#include "nexus/NexusTokens.h"

#include <cctype>

namespace {

const int kEof = std::char_traits<char>::eof();

bool EndsWord(int c) {
  return c == kEof || std::isspace(c) || c == ';' || c == '=' || c == '[' || c == '\'' || c == '"';
}

}  // namespace

void SkipWhiteAndComments(std::istream& in) {
  for (;;) {
    int c = in.peek();
    while (c != kEof && std::isspace(c)) {
      in.get();
      c = in.peek();
    }
    if (c != '[') return;
    in.get();
    // Depth counts open brackets: "[a[b]c]" goes 1, 2, 1, 0 and ends at the last one.
    int depth = 1;
    while (depth > 0 && (c = in.get()) != kEof) {
      if (c == '[') ++depth;
      if (c == ']') --depth;
    }
    if (c == kEof) return;
  }
}

Token ReadToken(std::istream& in) {
  SkipWhiteAndComments(in);
  Token token;
  const int c = in.peek();
  if (c == kEof) return token;
  if (c == ';' || c == '=') {
    in.get();
    token.kind = c == ';' ? TokenKind::kSemicolon : TokenKind::kEquals;
    token.text = static_cast<char>(c);
    return token;
  }
  if (c == '\'' || c == '"') {
    token.kind = TokenKind::kQuoted;
    token.text = static_cast<char>(in.get());
    int d;
    // The line end is left unread; the next call passes over it as white space.
    while ((d = in.peek()) != kEof && d != '\n' && d != '\r') {
      in.get();
      token.text += static_cast<char>(d);
      if (d == c) {
        if (in.peek() != c) break;
        token.text += static_cast<char>(in.get());
      }
    }
    return token;
  }
  // The cases above leave a character that cannot end a word, so the text gets at least one and
  // callers that loop over tokens move forward.
  token.kind = TokenKind::kWord;
  while (!EndsWord(in.peek())) token.text += static_cast<char>(in.get());
  return token;
}

bool SkipCommand(std::istream& in) {
  for (;;) {
    const Token token = ReadToken(in);
    if (token.kind == TokenKind::kEnd) return false;
    if (token.kind == TokenKind::kSemicolon) return true;
  }
}

bool IsWord(const Token& token, const char* upper) {
  if (token.kind != TokenKind::kWord) return false;
  std::size_t i = 0;
  for (; upper[i] != '\0'; ++i) {
    if (i >= token.text.size()) return false;
    if (std::toupper(static_cast<unsigned char>(token.text[i])) != upper[i]) return false;
  }
  return i == token.text.size();
}

std::string ReadCommandValue(std::istream& in, bool& has_value, bool equals_read, bool keep_blanks,
                             std::size_t limit) {
  has_value = equals_read;
  std::string value;
  int c;
  while ((c = in.get()) != kEof && c != ';') {
    if (!has_value) {
      // Only the first '=' is dropped: "KEY=a=b;" gives "a=b".
      if (c == '=') has_value = true;
      continue;
    }
    if (!keep_blanks && std::isspace(c)) continue;
    // Characters beyond the limit are still consumed, so the stream ends up after the ';' either
    // way.
    if (value.size() < limit) value += static_cast<char>(c);
  }
  if (keep_blanks) {
    // An all-blank value has no first position, and substr would throw on npos, so it becomes
    // empty.
    const std::size_t a = value.find_first_not_of(" \t\r\n");
    value =
        a == std::string::npos ? "" : value.substr(a, value.find_last_not_of(" \t\r\n") - a + 1);
  }
  return value;
}
