#include <cctype>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "data/DATA.h"
#include "nexus/BlockHeader.h"
#include "nexus/BlockReaders.h"
#include "nexus/InterleavedMatrix.h"
#include "nexus/NexusStream.h"
#include "nexus/NexusTokens.h"
#include "nexus/TaxonNames.h"
#include "util/RunAbort.h"

// The CHARACTERS and DATA blocks are read command by command: DIMENSIONS
// gives the counts, FORMAT tells an interleaved matrix, MATRIX starts the
// rows, and every other command (TITLE, LINK, CHARLABELS, STATELABELS,
// CHARSTATELABELS, ...) is passed over whole, quoted labels and comments
// included.

namespace {

bool IsMatrixWord(const Token& token) {
  return token.kind == TokenKind::kWord &&
         (token.text == "MATRIX" || token.text == "matrix" || token.text == "Matrix");
}

// After a block that ended without a MATRIX command: the search for one
// goes on command by command through the text after it, as far as the end
// of the file. True when one was found (the stream is after the word).
bool FindLaterMatrix(std::istream& in) {
  for (;;) {
    const Token word = ReadToken(in);
    if (word.kind == TokenKind::kEnd) return false;
    if (IsMatrixWord(word)) return true;
    if (word.kind != TokenKind::kSemicolon && !SkipCommand(in)) return false;
  }
}

// Passes over the comments after MATRIX and hands the byte offset of the
// first row's first character to the matrix store, which reads the rows
// from its own opening of the file. The stream is left at that character.
void ReadMatrixFrom(std::istream& in, DATA* data, char* path, const MatrixFormat& format) {
  char c = 0;
  bool ok = ReadNonWhite(in, c);
  while (ok && c == '[') {
    SkipPast(in, ']');
    ok = ReadNonWhite(in, c);
  }
  long offset;
  if (ok) {
    in.unget();
    offset = static_cast<long>(in.tellg());
  } else {
    // MATRIX was the last word of the file: the rows start (and end) there.
    in.clear();
    in.seekg(0, std::ios::end);
    offset = static_cast<long>(in.tellg());
    in.setstate(std::ios::eofbit);
  }
  data->MakeMatrixFromFile(path, offset, format);
}

// The cell format of the FORMAT command as the rows will be read: a
// MATCHCHAR that is itself a cell (a state symbol or code, a missing or
// gap symbol, a bracket) cannot stand for the first row's cell and is not
// used; nucleotide and protein data say how their symbols are read.
MatrixFormat CellFormat(const char* block, const BlockHeader& header) {
  MatrixFormat format = header.format;
  using DataType = MatrixFormat::DataType;
  const char m = format.matchchar;
  const bool cell =
      m != 0 &&
      (std::isalnum(static_cast<unsigned char>(m)) || std::strchr("?-(){},;", m) != nullptr ||
       (format.datatype != DataType::kStandard && (m == format.gap || m == format.missing)));
  if (!header.matchchar.empty() && (m == 0 || cell)) {
    std::cout << "\t*** " << block << " block: MATCHCHAR=" << header.matchchar
              << " is not used: a match character is one character that is no state symbol, "
                 "gap, missing symbol or bracket\n";
    format.matchchar = 0;
  }
  const std::string missing = std::string(1, format.missing) + " " + format.gap;
  if (format.datatype == DataType::kNucleotide) {
    std::cout << "\t\tDATATYPE=" << header.datatype
              << ": A C G T (U) read as the states 0 1 2 3, IUPAC codes as uncertain cells, N "
              << missing << " as missing data\n";
  } else if (format.datatype == DataType::kProtein) {
    std::cout << "\t\tDATATYPE=" << header.datatype
              << ": A C D E F G H I K L M N P Q R S T V W Y read as the states 0..19, B Z J as "
                 "uncertain cells, X "
              << missing << " as missing data\n";
  }
  return format;
}

// The rows after MATRIX, in the layout the FORMAT command gave.
void ReadRows(std::istream& in, DATA* data, char* path, const char* block,
              const BlockHeader& header) {
  if (!header.transpose.empty()) {
    std::cout << "\n\t*** " << block << " block: FORMAT " << header.transpose
              << " (one row per character) is not read; write the matrix with one row "
                 "per taxon. Matrix not read\n";
    EndRun(1);
  }
  const MatrixFormat format = CellFormat(block, header);
  if (header.interleave) {
    ReadInterleavedMatrix(in, data, block, format);
  } else {
    ReadMatrixFrom(in, data, path, format);
  }
}

// Where the commands of a matrix block stopped.
enum class HeaderEnd { kMatrix, kNoMatrix, kSkipped };

// Reads the commands of a CHARACTERS (with_taxa false) or DATA block up to
// MATRIX. The counts are checked when DIMENSIONS is read and printed; a
// block without usable counts is skipped (kSkipped, after the warning).
HeaderEnd ReadMatrixHeader(std::istream& in, const char* block, bool with_taxa, BlockHeader& header,
                           int& ntaxa, int& nchrs) {
  bool counted = false;
  for (;;) {
    const HeaderCommand command = ReadHeaderCommand(in, header);
    if (command == HeaderCommand::kDimensions && !counted) {
      if (with_taxa && !AcceptBlockCount(block, "taxa", kMaxTaxaCount, header.ntax, ntaxa)) {
        return HeaderEnd::kSkipped;
      }
      if (!AcceptBlockCount(block, "character", kMaxChrsCount, header.nchar, nchrs)) {
        return HeaderEnd::kSkipped;
      }
      if (with_taxa) {
        std::cout << "\t\t" << ntaxa << " taxa\t" << nchrs << " total characters\n";
      } else {
        std::cout << "\t\t" << nchrs << " total characters\n";
      }
      counted = true;
      continue;
    }
    const bool stops = command == HeaderCommand::kMatrix || command == HeaderCommand::kBlockEnd ||
                       command == HeaderCommand::kFileEnd;
    if (!stops) continue;
    if (!counted) {
      // No DIMENSIONS before the matrix or the end: the missing count's
      // warning (the taxa count first in a DATA block).
      if (with_taxa) AcceptBlockCount(block, "taxa", kMaxTaxaCount, header.ntax, ntaxa);
      if (!with_taxa || header.ntax.state == DimensionCount::State::kOk) {
        AcceptBlockCount(block, "character", kMaxChrsCount, header.nchar, nchrs);
      }
      return HeaderEnd::kSkipped;
    }
    if (command == HeaderCommand::kMatrix) return HeaderEnd::kMatrix;
    if (command == HeaderCommand::kBlockEnd && FindLaterMatrix(in)) return HeaderEnd::kMatrix;
    return HeaderEnd::kNoMatrix;
  }
}

// Compares the row names just read with the TAXLABELS of a TAXA block for
// the same number of taxa, position by position.
void CheckTaxLabels(const DATA* data, const std::vector<std::string>* taxlabels) {
  if (taxlabels == nullptr || data->taxon_labels == nullptr) return;
  const int n = *data->GetNTaxa();
  if (static_cast<int>(taxlabels->size()) != n) return;
  for (int t = 1; t <= n; ++t) {
    const std::string& listed = (*taxlabels)[t - 1];
    if (!SameTaxonName(listed, data->taxon_labels[t])) {
      std::cout << "\t\t***\tRow " << t << " of the matrix names taxon " << data->taxon_labels[t]
                << " where TAXLABELS of the TAXA block names " << listed << "\n";
    }
  }
}

MatrixBlock ReadMatrixBlock(std::istream& in, DATA* data, char* path, const char* block,
                            bool with_taxa, const std::vector<std::string>* taxlabels) {
  std::cout << "\tReading " << block << " Block...\n";
  BlockHeader header;
  int ntaxa = with_taxa ? 0 : *data->GetNTaxa();
  int nchrs = 0;
  switch (ReadMatrixHeader(in, block, with_taxa, header, ntaxa, nchrs)) {
    case HeaderEnd::kSkipped:
      return MatrixBlock::kSkipped;
    case HeaderEnd::kNoMatrix:
      if (HasMatrix(data) && (nchrs != *data->GetNChrs() || ntaxa != *data->GetNTaxa())) {
        if (with_taxa) {
          std::cout << "\t*** DATA block: no MATRIX; the " << *data->GetNTaxa() << " taxa and "
                    << *data->GetNChrs() << " characters of the matrix already read are kept\n";
        } else {
          std::cout << "\t*** CHARACTERS block: no MATRIX; the " << *data->GetNChrs()
                    << " characters of the matrix already read are kept\n";
        }
      } else {
        if (with_taxa) data->SetNTaxa(ntaxa);
        data->SetNChrs(nchrs);
      }
      return MatrixBlock::kNotFound;
    case HeaderEnd::kMatrix:
      break;
  }
  if (with_taxa) data->SetNTaxa(ntaxa);
  data->SetNChrs(nchrs);
  ReadRows(in, data, path, block, header);
  CheckTaxLabels(data, taxlabels);
  std::cout << "\t" << block << " Block Read.\n";
  return MatrixBlock::kRead;
}

}  // namespace

MatrixBlock ReadCHARACTERSBlock(std::istream& in, DATA* data, char* path,
                                const std::vector<std::string>* taxlabels) {
  return ReadMatrixBlock(in, data, path, "CHARACTERS", false, taxlabels);
}

MatrixBlock ReadDATABlock(std::istream& in, DATA* data, char* path,
                          const std::vector<std::string>* taxlabels) {
  return ReadMatrixBlock(in, data, path, "DATA", true, taxlabels);
}

bool GetCHARACTERSBlock(std::istream& in, DATA* data, char* path) {
  return ReadCHARACTERSBlock(in, data, path) == MatrixBlock::kRead;
}

bool GetDATABlock(std::istream& in, DATA* data, char* path) {
  return ReadDATABlock(in, data, path) == MatrixBlock::kRead;
}
