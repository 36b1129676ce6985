#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "data/CharacterClasses.h"
#include "data/MatrixFormat.h"
#include "data/StateSet.h"
#include "util/OwnedMatrix.h"
#include "util/OwnedVector.h"

class NODE;

// The character store of a run: counts, the taxon-by-character matrix of
// state sets (bit s = state s; empty = missing), taxon labels, per-character
// type, weight, inclusion and number of states, polymorphism marks and the
// stratigraphic ranges. Taxa and characters count from 1. Rows follow the
// tree array numbering: 1..ntaxa taxa, ntaxa+1..2*ntaxa-1 working rows that
// the scoring writes for internal nodes.
//
// Type codes: see data/ChrType.h.
class DATA {
 public:
  // Label buffers hold 30 bytes: names of at most 29 characters.
  static const int kLabelSize = 30;
  // State symbols reach states 0..33.
  static const int kMaxState = 33;
  // What the reading of a taxon name did to it on its way into the label.
  enum class LabelChange { kNone, kShortened, kCutAtNul };

  bool has_polymorph;
  bool has_strat;

 private:
  bool has_fa_chr;
  bool has_la_chr;

 public:
  OwnedMatrix<char> taxon_labels;

 private:
  bool dna;
  std::unique_ptr<int> ntaxa;
  std::unique_ptr<int> nchrs;
  int strat_chr;
  int fa_chr;
  int la_chr;
  int max_int;
  OwnedMatrix<unsigned long long> matrix;
  OwnedMatrix<unsigned long long> boot_matrix;
  OwnedVector<int> nstates;
  OwnedVector<int> chr_type;
  OwnedVector<bool> included_chrs;
  OwnedVector<bool> inf_chr;
  OwnedVector<float> chr_weight;
  OwnedMatrix<bool> polymorph;
  int max_obs_state;
  OwnedVector<int> pattern;
  OwnedVector<int> f_int;
  OwnedVector<int> l_int;

  // How the cells of the matrix being read are written.
  MatrixFormat cell_format;

  // Reads ntaxa rows from the file's position into the arrays made for the
  // counts (see MakeMatrixFromFile).
  bool ReadRows(FILE* file, const MatrixFormat& format);
  // After the last row: passes over blanks, line ends and comments and ends
  // the run when anything but the matrix's ';' (or the end of the file, or
  // the END; of the block) follows: a matrix with more lines than NTAX rows.
  void CheckMatrixEnd(FILE* file);
  // Ends the run when two rows name the same taxon (as NEXUS reads names),
  // naming both rows and saying which name was cut.
  void RefuseEqualNames(const LabelChange* changes) const;
  // "after row R-1 (NAME)" for the reports about row R.
  std::string AfterRow(int row) const;
  // The state set a cell symbol stands for under cell_format; false when
  // it is no symbol.
  bool CellStates(int c, unsigned long long& set);
  // True for the symbols of missing data ("?", "-", and the GAP and
  // MISSING symbols of nucleotide and protein data).
  bool IsMissingCell(int c) const;
  // Frees the per-character arrays (type, weight, inclusion, states,
  // pattern, informative flags).
  void FreeChrArrays();
  // Ends the run when a count is negative or the arrays for the counts
  // cannot be held; counts of 0 pass (the allocations report them).
  void CheckCounts() const;
  // What a table is made from: the character count, the taxon count, the
  // matrix (bits of `needs`).
  enum Needs : unsigned { kNeedsNChrs = 1, kNeedsNTaxa = 2, kNeedsMatrix = 4 };
  // Whether the parts in needs are there (checked in the order of the
  // bits); when one is not, reports "<what> without <part>" and gives false.
  bool HasWhatItNeeds(const char* what, unsigned needs) const;
  // Ends the run with the report of a symbol that is no state (c is the
  // character read, EOF for the end of the file).
  [[noreturn]] void StateError(int c, int row, int chr) const;
  // Reports a polymorphism query made before the table exists; false.
  bool ReportNoPolymorphTable() const;
  // Recomputes has_polymorph from the marks of the morphological characters.
  void RecountHasPolymorph();
  // The character classes, made again on the first query after a change of
  // the types, inclusion, numbers of states or the taxa's marks.
  mutable CharacterClasses classes;
  mutable bool classes_stale = true;
  void ClassesChanged() {
    classes_stale = true;
    taxa_revision = NewRowsRevision();
  }
  void RebuildClasses() const;
  static unsigned long long NewRowsRevision();
  unsigned long long rows_revision = NewRowsRevision();
  unsigned long long taxa_revision = NewRowsRevision();
  // A write of the taxa's rows or marks (the working rows change with them).
  void TaxaWritten() {
    RowsWritten();
    taxa_revision = rows_revision;
  }

 public:
  DATA();
  DATA(int ntaxa, int nchrs);
  ~DATA();
  DATA(const DATA&) = delete;
  DATA& operator=(const DATA&) = delete;

  // Allocation (each checks its precondition and reports on standard output).
  // AllocateMatrix ends the run for negative counts or counts whose arrays
  // could not be held (above the limits of data/CountLimits.h or 4 GiB).
  void AllocateMatrix();
  void AllocateTaxonLabels();
  void AllocateChrType();
  void AllocateChrWeights();
  void AllocateIncludedChrs();

  // Setters (indices trusted).
  void SetNTaxa(int n);
  void SetNChrs(int n);
  void SetStratChr(int chr);
  void SetMatrix(int row, int chr, unsigned long long set);
  void SetNStates(int chr, int n);
  void SetChrType(int chr, int type);
  void SetFInt(int row, int v);
  void SetLInt(int row, int v);
  void SetFInt(NODE* node, int v);
  void SetLInt(NODE* node, int v);
  void ExcludeChr(int chr);
  void IncludeChr(int chr);
  void SetInfChr(int chr, bool v);
  void SetChrWeight(int chr, float w);
  void SetDNA(bool v);
  void SetPolymorph(int row, int chr, bool v);

  // Revision of the matrix rows and their marks: a value no DATA held
  // before, drawn afresh by every write of them. The setters, reading and
  // allocating draw one; so does every scoring pass, which writes the
  // working rows through PassMatrix. A record made from the working rows
  // keeps the revision it saw and is current while it still holds.
  unsigned long long RowsRevision() const { return rows_revision; }
  void RowsWritten() { rows_revision = NewRowsRevision(); }
  // Revision of what the taxa bring to the scoring: their rows and marks
  // and the character classes. Drawn afresh like RowsRevision by the
  // setters, reading and allocating, but not by the scoring passes, which
  // write only the working rows; a record made from the taxa's rows is
  // current while it still holds.
  unsigned long long TaxaRevision() const { return taxa_revision; }

  // Getters; several hand out the address of the stored value. The ones
  // the scoring and the search call for every node and character are
  // defined here so that they inline.
  unsigned long long** PassMatrix() const { return matrix; }
  unsigned long long** PassBootMatrix() const;
  bool IsDNA() const;
  int* GetNTaxa() const { return ntaxa.get(); }
  int* GetNChrs() const { return nchrs.get(); }
  int GetStratChr() const { return strat_chr; }
  unsigned long long* GetMatrix(int row, int chr) const { return &matrix[row][chr]; }
  int* GetNStates(int chr) const { return &nstates[chr]; }
  int* GetMaxObsState();
  int* GetChrType(int chr) const { return &chr_type[chr]; }
  int GetMaxInt() const;
  int* GetFInt(int row) const { return &f_int[row]; }
  int* GetLInt(int row) const { return &l_int[row]; }
  // True once a stratigraphic character has given the taxa their ranges
  // (first and last intervals), so that nodes can be dated.
  bool HasStratRanges() const {
    return has_strat && strat_chr > 0 && GetFInt(0) != nullptr && GetLInt(0) != nullptr;
  }
  int* GetFInt(NODE* node) const;
  int* GetLInt(NODE* node) const;
  int* GetPattern(int chr) const;
  bool GetInc(int chr) const { return included_chrs[chr]; }
  bool GetInfChr(int chr) const;
  float* GetChrWeight(int chr) const { return &chr_weight[chr]; }
  // The class of every character and the characters each operation takes;
  // the lists hold until the types, inclusion, states or taxa's marks change.
  const CharacterClasses& Classes() const {
    if (classes_stale || classes.NChrs() != *nchrs) RebuildClasses();
    return classes;
  }
  bool GetPolymorph(int row, int chr) const {
    if (polymorph == nullptr) return ReportNoPolymorphTable();
    return polymorph[row][chr];
  }
  void DefaultTaxonLabels();

  // Reading the MATRIX rows (one row per line; LF, CR or CR LF ends a row)
  // from a byte offset of the file, for the counts already set, with the
  // cells written as format says. Allocates, reads ntaxa rows and makes the
  // numbers of states; true when a matrix was read, false when a count is 0.
  // A file that cannot be opened, text that is no cell, a row with more
  // than nchrs cells, a name that runs into the end of the file, an empty
  // line between rows, a line that holds a name and no cells (a row
  // wrapped onto the next line), fewer or more lines than ntaxa rows and
  // two rows naming the same taxon print their report and end the run
  // (EndRun(1)). Names longer than 29 bytes are shortened (at a character
  // boundary, kept unique) with a warning.
  bool MakeMatrixFromFile(char* path, long offset, const MatrixFormat& format = MatrixFormat());
  // The same from the start of the file, standard data.
  bool MakeMatrixFromFile(char* path);
  // The same from the current position of an open file (the caller keeps
  // and closes it), e.g. rows gathered from another layout in memory.
  bool MakeMatrixFromRows(FILE* file, const MatrixFormat& format = MatrixFormat());
  // Reads one taxon name (quoted names keep their quotes) into label *row;
  // says whether it had to be shortened or cut at a NUL byte.
  LabelChange GetTaxonNameFromFile(FILE* file, int* row);
  // Reads one cell into (*row, *chr) and its polymorphism mark; false when
  // the row ended instead. The MATCHCHAR of the format takes the cell and
  // mark of row 1 in the same column.
  bool GetStateFromFile(FILE* file, int* row, int* chr);
  // State of the symbol text[0] (0-9, A-H, J-N, P-Z, either case); false
  // for anything else.
  bool ChrToState(char* text, int* state);
  // Symbol of a state 0..33 as a terminated text of 2 bytes; any other
  // state ends the run.
  void StateToChr(int* state, char* text);
  // Widens the matrix by n empty characters; per-character arrays are made
  // again with their defaults.
  void AddChrsToMatrix(int n);

  // State queries on any row. All but HasState, ShareAnyState and IsMissing
  // look only at the states 0..nstates[chr]-1; Min/Max/MinShared give 0 when
  // there is no such state.
  bool HasState(int row, int chr, int s) const;
  bool isUncertain(int row, int chr) const;
  int getNumStates(int row, int chr) const {
    return state_set::CountStates(matrix[row][chr] & state_set::StatesBelow(nstates[chr]));
  }
  int MinState(int row, int chr) const {
    return state_set::LowStateOrZero(matrix[row][chr] & state_set::StatesBelow(nstates[chr]));
  }
  int MaxState(int row, int chr) const {
    return state_set::HighStateOrZero(matrix[row][chr] & state_set::StatesBelow(nstates[chr]));
  }
  int MinSharedState(int row1, int row2, int chr) const;
  bool ShareAnyState(int row1, int row2, int chr) const;
  bool IsMissing(int row, int chr) const;
  void MakeNStates();
  void MakePattern();
  void MakeInfChrs();

  // Stratigraphic ranges.
  void MakeStrat();
  void MakeStratSVP();
  void PrintStrat() const;

  // Diagnostic reports and resampling.
  void PrintMatrix();
  void PrintFullMatrix();
  void PrintSingleChr(int chr);
  void PrintPolymorph() const;
  void PrintNStatesPerTaxon();
  void PrintInclusion() const;
  void PrintInfChr() const;
  void PrintNStates() const;
  // Rows or columns drawn with replacement into a matrix of their own, from
  // the search's stream of draws. The pseudo-replicates of a clade support
  // are not made so (a copied column would keep the type and weight of its
  // place, and the stratigraphic column would be drawn too): see
  // data/CharacterResampling.h.
  void BootstrapMatrixByTaxa();
  void BootstrapMatrixByChrs();
};
