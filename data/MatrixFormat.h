#pragma once

// How the cells of a MATRIX are written, as the FORMAT command of its block
// gives it. The default is the standard data every morphological matrix
// uses: the fixed state symbols 0-9, A-H, J-N, P-Z, with "?" and "-" as
// missing data.
struct MatrixFormat {
  enum class DataType {
    kStandard,    // the fixed state symbols (any DATATYPE other than the two below)
    kNucleotide,  // DATATYPE=DNA, RNA or NUCLEOTIDE: A C G T/U, IUPAC ambiguity codes
    kProtein      // DATATYPE=PROTEIN: the 20 amino acids, B Z J ambiguity codes
  };
  DataType datatype = DataType::kStandard;
  // MATCHCHAR: a cell that repeats the first row's cell of its column; 0
  // when the block names none.
  char matchchar = 0;
  // The GAP and MISSING symbols of nucleotide and protein data, both read as
  // missing data (a gap is missing data throughout the program). Standard
  // data keep "?" and "-" whatever the FORMAT command says.
  char gap = '-';
  char missing = '?';
};
