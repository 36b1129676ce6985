#include "nexus/BlockHeader.h"

#include <cerrno>
#include <cstdlib>
#include <iostream>

#include "data/DATA.h"
#include "nexus/NexusTokens.h"

namespace {

// The count a value token gives: a whole number, or not a number.
DimensionCount ParseCount(const Token& value) {
  DimensionCount count;
  count.state = DimensionCount::State::kNotANumber;
  if (value.kind != TokenKind::kWord) return count;
  const std::string& text = value.text;
  const std::size_t first = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (first == text.size()) return count;
  for (std::size_t i = first; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return count;
  }
  errno = 0;
  const long value_read = std::strtol(text.c_str(), nullptr, 10);
  if (errno == ERANGE) return count;
  count.state = DimensionCount::State::kOk;
  count.value = value_read;
  return count;
}

// DIMENSIONS: NTAX and NCHAR by name ("NTAX=5", "ntax = 5"), in any order;
// other entries (NEWTAXA) are passed over.
void ReadDimensions(std::istream& in, BlockHeader& header) {
  header.dimensions = true;
  Token token = ReadToken(in);
  while (token.kind != TokenKind::kSemicolon && token.kind != TokenKind::kEnd) {
    DimensionCount* target = IsWord(token, "NTAX")    ? &header.ntax
                             : IsWord(token, "NCHAR") ? &header.nchar
                                                      : nullptr;
    token = ReadToken(in);
    if (target == nullptr) continue;
    if (token.kind != TokenKind::kEquals) {
      *target = DimensionCount{};  // no '=': the token is the next entry
      continue;
    }
    token = ReadToken(in);
    *target = ParseCount(token);
    // A ';' or the end of the file where the value should be ends the loop.
    if (token.kind != TokenKind::kSemicolon && token.kind != TokenKind::kEnd) {
      token = ReadToken(in);
    }
  }
}

// The one character a FORMAT value gives (GAP=-, MATCHCHAR='.'), 0 when
// the value is longer or empty.
char SymbolOf(const std::string& value) {
  std::string text = value;
  if (text.size() >= 2 && (text.front() == '\'' || text.front() == '"') &&
      text.back() == text.front()) {
    text = text.substr(1, text.size() - 2);
  }
  return text.size() == 1 ? text[0] : 0;
}

// DATATYPE: DNA, RNA and NUCLEOTIDE are nucleotides, PROTEIN amino acids;
// STANDARD and every other type are read with the standard symbols.
MatrixFormat::DataType DataTypeOf(const Token& value) {
  if (IsWord(value, "DNA") || IsWord(value, "RNA") || IsWord(value, "NUCLEOTIDE")) {
    return MatrixFormat::DataType::kNucleotide;
  }
  if (IsWord(value, "PROTEIN")) return MatrixFormat::DataType::kProtein;
  return MatrixFormat::DataType::kStandard;
}

// FORMAT: INTERLEAVE alone or with =YES / =NO, TRANSPOSE, DATATYPE,
// MATCHCHAR, GAP and MISSING; the other subcommands (SYMBOLS, EQUATE,
// RESPECTCASE, ...) are passed over.
void ReadFormat(std::istream& in, BlockHeader& header) {
  Token token = ReadToken(in);
  while (token.kind != TokenKind::kSemicolon && token.kind != TokenKind::kEnd) {
    const bool interleave = IsWord(token, "INTERLEAVE");
    const bool transpose = IsWord(token, "TRANSPOSE");
    const bool valued = IsWord(token, "DATATYPE") || IsWord(token, "MATCHCHAR") ||
                        IsWord(token, "GAP") || IsWord(token, "MISSING");
    const Token written = token;
    token = ReadToken(in);
    if (valued && token.kind == TokenKind::kEquals) {
      const Token value = ReadToken(in);
      if (value.kind == TokenKind::kSemicolon || value.kind == TokenKind::kEnd) {
        token = value;
        continue;
      }
      if (IsWord(written, "DATATYPE")) {
        header.datatype = value.text;
        header.format.datatype = DataTypeOf(value);
      } else if (IsWord(written, "MATCHCHAR")) {
        header.matchchar = value.text.substr(0, 16);  // as a warning shows it
        header.format.matchchar = SymbolOf(value.text);
      } else if (const char symbol = SymbolOf(value.text); symbol != 0) {
        (IsWord(written, "GAP") ? header.format.gap : header.format.missing) = symbol;
      }
      token = ReadToken(in);
      continue;
    }
    bool on = true;
    if ((interleave || transpose) && token.kind == TokenKind::kEquals) {
      const Token value = ReadToken(in);
      on = !IsWord(value, "NO");
      token = value.kind == TokenKind::kSemicolon ? value : ReadToken(in);
    }
    if (interleave) header.interleave = on;
    if (transpose && on) header.transpose = written.text;
  }
}

void ReadTaxLabels(std::istream& in, BlockHeader& header) {
  header.taxlabels.clear();
  for (Token token = ReadToken(in);
       token.kind != TokenKind::kSemicolon && token.kind != TokenKind::kEnd;
       token = ReadToken(in)) {
    header.taxlabels.push_back(token.text);
  }
}

}  // namespace

HeaderCommand ReadHeaderCommand(std::istream& in, BlockHeader& header) {
  SkipWhiteAndComments(in);
  const std::streampos start = in.tellg();
  const Token word = ReadToken(in);
  switch (word.kind) {
    case TokenKind::kEnd:
      return HeaderCommand::kFileEnd;
    case TokenKind::kSemicolon:
      return HeaderCommand::kOther;  // an empty command
    case TokenKind::kWord:
      break;
    default:
      return SkipCommand(in) ? HeaderCommand::kOther : HeaderCommand::kFileEnd;
  }
  if (IsWord(word, "END") || IsWord(word, "ENDBLOCK")) {
    SkipWhiteAndComments(in);
    if (in.peek() == ';') in.get();
    return HeaderCommand::kBlockEnd;
  }
  if (IsWord(word, "BEGIN")) {
    // A block that lacks its END;: the next block is the scan's.
    in.clear();
    in.seekg(start);
    return HeaderCommand::kBlockEnd;
  }
  if (word.text == "MATRIX" || word.text == "matrix" || word.text == "Matrix") {
    return HeaderCommand::kMatrix;
  }
  if (IsWord(word, "DIMENSIONS")) {
    ReadDimensions(in, header);
    return HeaderCommand::kDimensions;
  }
  if (IsWord(word, "FORMAT")) {
    ReadFormat(in, header);
    return HeaderCommand::kFormat;
  }
  if (IsWord(word, "TAXLABELS")) {
    ReadTaxLabels(in, header);
    return HeaderCommand::kTaxLabels;
  }
  return SkipCommand(in) ? HeaderCommand::kOther : HeaderCommand::kFileEnd;
}

bool AcceptBlockCount(const char* block, const char* what, long limit, const DimensionCount& count,
                      int& n) {
  switch (count.state) {
    case DimensionCount::State::kMissing:
      std::cout << "\t*** " << block << " block: no '=' with the " << what
                << " count found; block skipped\n";
      return false;
    case DimensionCount::State::kNotANumber:
      std::cout << "\t*** " << block << " block: " << what
                << " count is not a number; block skipped\n";
      return false;
    case DimensionCount::State::kOk:
      break;
  }
  if (count.value < 1 || count.value > limit) {
    std::cout << "\t*** " << block << " block: " << what << " count " << count.value
              << " is not in 1.." << limit << "; block skipped\n";
    return false;
  }
  n = static_cast<int>(count.value);
  return true;
}

bool HasMatrix(const DATA* data) {
  return data->PassMatrix() != nullptr || data->taxon_labels != nullptr;
}
