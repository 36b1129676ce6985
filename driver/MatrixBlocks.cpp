#include <iostream>

#include "data/DATA.h"
#include "driver/BlockCounts.h"
#include "driver/BlockReaders.h"
#include "driver/NexusStream.h"

namespace {

const int kMatrixWidth = 6;

bool IsMatrixKeyword(const char* window) {
  return WindowIs(window, {"MATRIX", "matrix", "Matrix"});
}

// Next non-white character, with one bracketed comment passed over: a '['
// makes the reader skip past the next ']' and take the character after it
// (even when that is another '[').
bool ReadPastComment(std::istream& in, char& c) {
  if (!ReadNonWhite(in, c)) return false;
  if (c != '[') return true;
  SkipPast(in, ']');
  return ReadNonWhite(in, c);
}

// Slides a six-character window over the text (white space left out) until
// it holds a MATRIX keyword. With skip_comments, bracketed comments cannot
// supply letters to the window. False when the file ends first.
bool FindMatrix(std::istream& in, bool skip_comments) {
  char window[kMatrixWidth + 1] = {0};
  for (int i = 0; i < kMatrixWidth; i++) {
    bool ok = skip_comments ? ReadPastComment(in, window[i]) : ReadNonWhite(in, window[i]);
    if (!ok) return false;
  }
  while (!IsMatrixKeyword(window)) {
    char c;
    bool ok = skip_comments ? ReadPastComment(in, c) : ReadNonWhite(in, c);
    if (!ok) return false;
    PushWindow(window, kMatrixWidth, c);
  }
  return true;
}

// Passes over the comments after MATRIX and hands the byte offset of the
// first row's first character to the matrix store, which reads the rows
// from its own opening of the file. The stream is left at that character.
void ReadMatrixFrom(std::istream& in, DATA* data, char* path) {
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
  data->MakeMatrixFromFile(path, offset);
}

}  // namespace

MatrixBlock ReadCHARACTERSBlock(std::istream& in, DATA* data, char* path) {
  std::cout << "\tReading CHARACTERS Block...\n";
  int nchrs = 0;
  if (!ReadBlockCount(in, "CHARACTERS", "character", kMaxChrsCount, nchrs)) {
    return MatrixBlock::kSkipped;
  }
  std::cout << "\t\t" << nchrs << " total characters\n";
  if (!FindMatrix(in, false)) {
    if (HasMatrix(data) && nchrs != *data->GetNChrs()) {
      std::cout << "\t*** CHARACTERS block: no MATRIX; the " << *data->GetNChrs()
                << " characters of the matrix already read are kept\n";
    } else {
      data->SetNChrs(nchrs);
    }
    return MatrixBlock::kNotFound;
  }
  data->SetNChrs(nchrs);
  ReadMatrixFrom(in, data, path);
  std::cout << "\tCHARACTERS Block Read.\n";
  return MatrixBlock::kRead;
}

MatrixBlock ReadDATABlock(std::istream& in, DATA* data, char* path) {
  std::cout << "\tReading DATA Block...\n";
  int ntaxa = 0;
  int nchrs = 0;
  if (!ReadBlockCount(in, "DATA", "taxa", kMaxTaxaCount, ntaxa) ||
      !ReadBlockCount(in, "DATA", "character", kMaxChrsCount, nchrs)) {
    return MatrixBlock::kSkipped;
  }
  std::cout << "\t\t" << ntaxa << " taxa\t" << nchrs << " total characters\n";
  if (!FindMatrix(in, true)) {
    if (HasMatrix(data) && (ntaxa != *data->GetNTaxa() || nchrs != *data->GetNChrs())) {
      std::cout << "\t*** DATA block: no MATRIX; the " << *data->GetNTaxa() << " taxa and "
                << *data->GetNChrs() << " characters of the matrix already read are kept\n";
    } else {
      data->SetNTaxa(ntaxa);
      data->SetNChrs(nchrs);
    }
    return MatrixBlock::kNotFound;
  }
  data->SetNTaxa(ntaxa);
  data->SetNChrs(nchrs);
  ReadMatrixFrom(in, data, path);
  std::cout << "\tDATA Block Read.\n";
  return MatrixBlock::kRead;
}

bool GetCHARACTERSBlock(std::istream& in, DATA* data, char* path) {
  return ReadCHARACTERSBlock(in, data, path) == MatrixBlock::kRead;
}

bool GetDATABlock(std::istream& in, DATA* data, char* path) {
  return ReadDATABlock(in, data, path) == MatrixBlock::kRead;
}
