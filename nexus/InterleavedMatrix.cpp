#include "nexus/InterleavedMatrix.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/DATA.h"
#include "nexus/NexusStream.h"
#include "util/RunAbort.h"

namespace {

const int kEof = std::char_traits<char>::eof();

// One line of the matrix: the taxon name as written and the cells after it.
struct MatrixLine {
  std::string name;
  std::string cells;
  long count = 0;  // cells on the line; a group ( ) or { } is one
};

// A taxon's row as gathered from the parts.
struct GatheredRow {
  std::string name;
  std::string cells;
  long count = 0;
  int last_part = 0;  // the part whose row was gathered last
};

[[noreturn]] void Refuse(const char* block, const std::string& what) {
  std::cout << "\n\t*** " << block << " block: interleaved matrix: " << what
            << "; matrix not read\n";
  EndRun(1);
}

bool IsBlank(int c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(int c) { return c == '\n' || c == '\r'; }

// Passes over a line end (LF, CR or CR LF).
void SkipLineEnd(std::istream& in) {
  if (in.get() == '\r' && in.peek() == '\n') in.get();
}

// Reads the name at the start of a line (blanks passed over first): a quoted
// name up to its closing quote, quotes kept (a doubled quote inside is one
// quote of the name, kept doubled), or the text up to a blank.
std::string ReadName(std::istream& in) {
  std::string name;
  if (in.peek() == '\'') {
    name += static_cast<char>(in.get());
    int c;
    while ((c = in.get()) != kEof) {
      name += static_cast<char>(c);
      if (c == '\'') {
        if (in.peek() != '\'') break;
        name += static_cast<char>(in.get());
      }
    }
    return name;
  }
  while (in.peek() != kEof && !IsBlank(in.peek()) && !IsLineEnd(in.peek())) {
    name += static_cast<char>(in.get());
  }
  return name;
}

// Reads the cells of a line up to its end; a ';' outside a group ends the
// matrix (ended is set). Groups may hold blanks and run over no line end.
void ReadCells(std::istream& in, MatrixLine& line, bool& ended) {
  int c;
  while ((c = in.peek()) != kEof && !IsLineEnd(c)) {
    in.get();
    if (IsBlank(c)) continue;
    if (c == ';') {
      ended = true;
      return;
    }
    line.cells += static_cast<char>(c);
    ++line.count;
    if (c == '(' || c == '{') {
      const int closer = c == '(' ? ')' : '}';
      while ((c = in.peek()) != kEof && !IsLineEnd(c)) {
        line.cells += static_cast<char>(in.get());
        if (c == closer) break;
      }
    }
  }
}

}  // namespace

bool ReadInterleavedMatrix(std::istream& in, DATA* data, const char* block,
                           const MatrixFormat& format) {
  const int ntaxa = *data->GetNTaxa();
  const long nchrs = *data->GetNChrs();
  std::vector<GatheredRow> rows;
  std::unordered_map<std::string, int> row_of;
  int part = 1;
  std::vector<bool> in_part;  // taxa met in the current part
  bool ended = false;

  // Every taxon of the first part must have a row in the part that ends.
  auto close_part = [&]() {
    if (part == 1) return;
    for (const GatheredRow& row : rows) {
      if (row.last_part != part) {
        Refuse(block, "part " + std::to_string(part) + " has no row for taxon " + row.name);
      }
    }
  };

  while (!ended) {
    int c;
    while (IsBlank(c = in.peek())) in.get();
    if (c == kEof) break;
    if (IsLineEnd(c)) {
      SkipLineEnd(in);
      continue;
    }
    if (c == ';') {
      in.get();
      break;
    }
    if (c == '[') {
      // A comment line between parts.
      SkipPast(in, ']');
      continue;
    }
    MatrixLine line;
    line.name = ReadName(in);
    ReadCells(in, line, ended);
    auto found = row_of.find(line.name);
    if (found == row_of.end()) {
      if (part > 1) {
        Refuse(block, "part " + std::to_string(part) + " names taxon " + line.name +
                          ", which the first part does not have");
      }
      if (static_cast<int>(rows.size()) == ntaxa) {
        Refuse(block,
               "part 1 names more than the " + std::to_string(ntaxa) + " taxa (" + line.name + ")");
      }
      row_of.emplace(line.name, static_cast<int>(rows.size()));
      rows.push_back(GatheredRow{line.name, line.cells, line.count, 1});
      continue;
    }
    GatheredRow& row = rows[found->second];
    if (row.last_part == part) {
      // A taxon met again: the next part begins.
      if (part == 1 && static_cast<int>(rows.size()) != ntaxa) {
        Refuse(block, "part 1 names " + std::to_string(rows.size()) + " taxa, the block has " +
                          std::to_string(ntaxa));
      }
      close_part();
      ++part;
    }
    row.cells += ' ';
    row.cells += line.cells;
    row.count += line.count;
    row.last_part = part;
  }
  if (static_cast<int>(rows.size()) != ntaxa) {
    Refuse(block, "part 1 names " + std::to_string(rows.size()) + " taxa, the block has " +
                      std::to_string(ntaxa));
  }
  close_part();
  for (const GatheredRow& row : rows) {
    if (row.count != nchrs) {
      Refuse(block, "taxon " + row.name + " has " + std::to_string(row.count) + " cells in its " +
                        std::to_string(part) + " parts, not the " + std::to_string(nchrs) +
                        " characters");
    }
  }

  // The rows in one-row-per-line layout, read by the matrix store.
  std::string text;
  for (const GatheredRow& row : rows) text += row.name + " " + row.cells + "\n";
  text += ";\n";
  struct Closer {
    void operator()(FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<FILE, Closer> file(fmemopen(&text[0], text.size(), "rb"));
  if (!file) Refuse(block, "no memory for its rows");
  return data->MakeMatrixFromRows(file.get(), format);
}
