#pragma once

#include <cstddef>
#include <istream>
#include <string>

// Tokens of the block commands that are read command by command (TAXA,
// CHARACTERS, DATA): words, quoted strings and the punctuation that
// separates them, with white space and bracketed comments between tokens
// passed over. A keyword is only ever found as a whole word of its own, so
// text inside quotes, comments or a longer word never stands for one.

enum class TokenKind {
  kWord,    // letters, digits and the like, up to white space, ';', '=' or a comment
  kQuoted,  // a string in single or double quotes, quotes kept as written
  kSemicolon,
  kEquals,
  kEnd  // the end of the file
};

struct Token {
  TokenKind kind = TokenKind::kEnd;
  std::string text;
};

// Passes over white space and bracketed comments (comments may nest; an
// unclosed one runs to the end of the file).
void SkipWhiteAndComments(std::istream& in);

// The next token. A quoted string runs to its closing quote (a doubled
// quote inside stands for one and is kept doubled in the text) or, when
// that is missing, to the end of its line: published files have labels with
// an unclosed quote, which must not swallow the rest of the file.
Token ReadToken(std::istream& in);

// Passes over the rest of a command up to and including its ';'. False when
// the file ends first.
bool SkipCommand(std::istream& in);

// True when the token is the word `upper` in any mixture of cases.
bool IsWord(const Token& token, const char* upper);

// The rest of a command up to its ';' (consumed), for a command that takes
// a value (KEY=VALUE;). Unless its '=' was read already (equals_read), the
// text before the first '=' is passed over; has_value says whether an '='
// came, and without one the value is empty. The value keeps at most `limit`
// characters; blanks and line ends are dropped, or with keep_blanks only
// those around the value (the default limit is longer than any value a
// keyword of its own takes). Quotes are kept as written.
std::string ReadCommandValue(std::istream& in, bool& has_value, bool equals_read = false,
                             bool keep_blanks = false, std::size_t limit = 40);
