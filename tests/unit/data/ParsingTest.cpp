#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DataTestUtil.h"
#include "data/DATA.h"
#include "util/RunAbort.h"

using datatest::Captured;
using datatest::Outcome;
using datatest::ReadResult;
using datatest::ReadRows;
using datatest::RunCaptured;

namespace {

unsigned long long Set(std::initializer_list<int> states) {
  unsigned long long s = 0;
  for (int k : states) s |= 1ULL << k;
  return s;
}

std::string ConvertError(const std::string& shown, int chr, int taxon) {
  return "\n\n\t\t****\tError converting state " + shown + " to integer in chr " +
         std::to_string(chr) + " of Taxon " + std::to_string(taxon) + "\n";
}

}  // namespace

TEST(MatrixParsing, PlainRow) {
  DATA d;
  ReadResult r = ReadRows(d, 1, 4, "Alpha 01?1\n");
  ASSERT_FALSE(r.aborted) << r.out;
  EXPECT_TRUE(r.read);
  EXPECT_EQ(r.out, "");
  EXPECT_STREQ(d.taxon_labels[1], "Alpha");
  EXPECT_EQ(*d.GetMatrix(1, 1), Set({0}));
  EXPECT_EQ(*d.GetMatrix(1, 2), Set({1}));
  EXPECT_EQ(*d.GetMatrix(1, 3), 0ULL);
  EXPECT_EQ(*d.GetMatrix(1, 4), Set({1}));
  EXPECT_FALSE(d.has_polymorph);
}

TEST(MatrixParsing, QuotedNameAndGroups) {
  DATA d;
  ReadResult r = ReadRows(d, 2, 3, "'Beta two'(01){1,2}3\n  Gamma_x\t0 1\t2\n");
  ASSERT_FALSE(r.aborted) << r.out;
  EXPECT_STREQ(d.taxon_labels[1], "'Beta two'");
  EXPECT_EQ(*d.GetMatrix(1, 1), Set({0, 1}));
  EXPECT_TRUE(d.GetPolymorph(1, 1));
  EXPECT_EQ(*d.GetMatrix(1, 2), Set({1, 2}));
  EXPECT_FALSE(d.GetPolymorph(1, 2));
  EXPECT_TRUE(d.isUncertain(1, 2));
  EXPECT_EQ(*d.GetMatrix(1, 3), Set({3}));
  EXPECT_TRUE(d.GetPolymorph(0, 1));
  EXPECT_FALSE(d.GetPolymorph(0, 2));
  EXPECT_TRUE(d.has_polymorph);
  // Blanks before the name and between cells are skipped; case and
  // underscores stay.
  EXPECT_STREQ(d.taxon_labels[2], "Gamma_x");
  EXPECT_EQ(*d.GetMatrix(2, 3), Set({2}));
}

TEST(MatrixParsing, CellForms) {
  struct Case {
    std::string cell;
    unsigned long long set;
    bool mark;
  };
  const Case cases[] = {
      {"?", 0, false},
      {"-", 0, false},
      {"7", Set({7}), false},
      {"(01)", Set({0, 1}), true},
      {"(0,1)", Set({0, 1}), true},
      {"(,0,1,)", Set({0, 1}), true},
      {"(00)", Set({0}), true},
      {"(0,0)", Set({0}), true},
      {"()", 0, true},
      {"{}", 0, false},
      {"{,}", 0, false},
      {"{Z,a,9}", Set({33, 10, 9}), false},
      {"(2,1)", Set({1, 2}), true},
  };
  for (const Case& c : cases) {
    DATA d;
    ReadResult r = ReadRows(d, 1, 2, "t " + c.cell + "1\n");
    ASSERT_FALSE(r.aborted) << c.cell << r.out;
    EXPECT_EQ(*d.GetMatrix(1, 1), c.set) << c.cell;
    EXPECT_EQ(d.GetPolymorph(1, 1), c.mark) << c.cell;
    EXPECT_EQ(d.has_polymorph, c.mark) << c.cell;
    EXPECT_EQ(*d.GetMatrix(1, 2), Set({1})) << c.cell;
  }
}

TEST(MatrixParsing, StateSymbols) {
  std::string symbols;
  for (int s = 0; s <= 33; s++) {
    char text[2];
    DATA d;
    d.StateToChr(&s, text);
    EXPECT_EQ(std::strlen(text), 1u);
    int back = -1;
    EXPECT_TRUE(d.ChrToState(text, &back)) << s;
    EXPECT_EQ(back, s);
    symbols += text;
  }
  EXPECT_EQ(symbols, "0123456789ABCDEFGHJKLMNPQRSTUVWXYZ");
  // Lower case reads like upper case; nothing else is a symbol.
  DATA d;
  int accepted = 0;
  for (int c = 1; c < 256; c++) {
    char text[2] = {(char)c, '\0'};
    int state = -1;
    bool ok = d.ChrToState(text, &state);
    std::string upper(1, (char)std::toupper(c));
    bool expected = c < 128 && std::isalnum(c) && upper != "I" && upper != "O";
    EXPECT_EQ(ok, expected) << c;
    if (ok && std::islower(c)) {
      int up = -1;
      d.ChrToState(&upper[0], &up);
      EXPECT_EQ(state, up) << c;
    }
    accepted += ok;
  }
  EXPECT_EQ(accepted, 34 + 24);
}

TEST(MatrixParsing, StateWithoutSymbolEndsTheRun) {
  for (int s : {34, 63, -1}) {
    DATA d;
    char text[2] = {'x', '\0'};
    const Outcome r = RunCaptured([&] { d.StateToChr(&s, text); });
    EXPECT_EQ(r.out, "\n\n\t\t****\tError converting state " + std::to_string(s) + " to char\n");
    EXPECT_TRUE(r.aborted);
    EXPECT_EQ(r.status, 1);
  }
}

TEST(MatrixParsing, BadCellsEndTheRunWithTheConversionReport) {
  struct Case {
    std::string rows;
    int ntaxa;
    std::string shown;
    int chr, taxon;
  };
  const Case cases[] = {
      {"t 0(0,,1)1\n", 1, ",", 2, 1},
      {"t (01}\n", 1, "}", 1, 1},
      {"t {01)\n", 1, ")", 1, 1},
      {"t (0[x]1)\n", 1, "[", 1, 1},
      {"t 0I\n", 1, "I", 2, 1},
      {"a 00\nb o\n", 2, "o", 1, 2},
      {"t 0!\n", 1, "!", 2, 1},
      {"t (01", 1, "end of file", 1, 1},
      {"t {0,", 1, "end of file", 1, 1},
      {"t (01\n1)\n", 1, "line feed", 1, 1},
      {"t (0\r\n", 1, "carriage return", 1, 1},
      // The closing ';' must stand on a line of its own.
      {"a 0000\nb 1111;\n", 2, ";", 5, 2},
  };
  for (const Case& c : cases) {
    DATA d;
    ReadResult r = ReadRows(d, c.ntaxa, 4, c.rows);
    EXPECT_TRUE(r.aborted) << c.rows;
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, ConvertError(c.shown, c.chr, c.taxon)) << c.rows;
  }
}

// Blanks between the states of a group, around its one ',', are passed
// over: these rows give the same sets as "(01)" and "{012}".
TEST(MatrixParsing, BlanksInsideGroups) {
  for (const char* rows : {"t (01){012}\n", "t (0 1){0 1 2}\n", "t ( 0 , 1 ){0,\t1, 2 }\n"}) {
    DATA d;
    ReadResult r = ReadRows(d, 1, 2, rows);
    ASSERT_FALSE(r.aborted) << rows << r.out;
    EXPECT_EQ(*d.GetMatrix(1, 1), Set({0, 1})) << rows;
    EXPECT_EQ(*d.GetMatrix(1, 2), Set({0, 1, 2})) << rows;
    EXPECT_TRUE(d.GetPolymorph(1, 1)) << rows;
    EXPECT_FALSE(d.GetPolymorph(1, 2)) << rows;
  }
}

TEST(MatrixParsing, ShortRowsLeaveTheirEndMissing) {
  DATA d;
  ReadResult r = ReadRows(d, 2, 5, "a 012\nb 01234\n");
  ASSERT_FALSE(r.aborted) << r.out;
  EXPECT_EQ(*d.GetMatrix(1, 3), Set({2}));
  EXPECT_EQ(*d.GetMatrix(1, 4), 0ULL);
  EXPECT_EQ(*d.GetMatrix(1, 5), 0ULL);
  EXPECT_STREQ(d.taxon_labels[2], "b");
  EXPECT_EQ(*d.GetMatrix(2, 5), Set({4}));
}

TEST(MatrixParsing, LineEndsReadAlike) {
  // LF, CR and CR LF rows, trailing blanks, and a last row that ends at the
  // end of the file all give the same matrix.
  const std::string forms[] = {
      "a 0(12)\nb {01}1\nc 1-\n",
      "a 0(12)\rb {01}1\rc 1-\r",
      "a 0(12)\r\nb {01}1\r\nc 1-\r\n",
      "a 0(12) \t\r\nb {01}1\t\nc 1-",
  };
  for (const std::string& text : forms) {
    DATA d;
    ReadResult r = ReadRows(d, 3, 2, text);
    ASSERT_FALSE(r.aborted) << r.out;
    EXPECT_STREQ(d.taxon_labels[1], "a");
    EXPECT_STREQ(d.taxon_labels[2], "b");
    EXPECT_STREQ(d.taxon_labels[3], "c");
    EXPECT_EQ(*d.GetMatrix(1, 2), Set({1, 2}));
    EXPECT_EQ(*d.GetMatrix(2, 1), Set({0, 1}));
    EXPECT_EQ(*d.GetMatrix(2, 2), Set({1}));
    EXPECT_EQ(*d.GetMatrix(3, 1), Set({1}));
    EXPECT_EQ(*d.GetMatrix(3, 2), 0ULL);
  }
}

TEST(MatrixParsing, RowsAreReadFromTheByteOffset) {
  const std::string head = "#NEXUS\nBEGIN DATA;\n  MATRIX\n";
  DATA d;
  ReadResult r = ReadRows(d, 2, 2, head + "  x 01\ny 10\n;\nEND;\n", (long)head.size());
  ASSERT_FALSE(r.aborted) << r.out;
  EXPECT_STREQ(d.taxon_labels[1], "x");
  EXPECT_EQ(*d.GetMatrix(2, 1), Set({1}));
  // The one-argument form reads from the start of the file.
  const testsupport::TempFile file("morvakine_data", "p 1A\nq 2B\n");
  std::string path = file.path();
  DATA e;
  e.SetNTaxa(2);
  e.SetNChrs(2);
  EXPECT_TRUE(e.MakeMatrixFromFile(&path[0]));
  EXPECT_EQ(*e.GetMatrix(2, 2), Set({11}));
  EXPECT_EQ(*e.GetNStates(2), 12);
}

TEST(MatrixParsing, FileThatCannotBeOpenedEndsTheRun) {
  DATA d;
  d.SetNTaxa(1);
  d.SetNChrs(1);
  char path[] = "/nonexistent/dir/none.nex";
  const Outcome r = RunCaptured([&] { d.MakeMatrixFromFile(path, 0); });
  EXPECT_EQ(r.out, "Error opening data file.\n");
  EXPECT_TRUE(r.aborted);
  EXPECT_EQ(r.status, 1);
}

TEST(MatrixParsing, NoMatrixWithoutCounts) {
  DATA d;
  ReadResult r = ReadRows(d, 2, 0, "a 0\nb 1\n");
  EXPECT_FALSE(r.aborted);
  EXPECT_FALSE(r.read);
  EXPECT_EQ(r.out.find("\n\n***\tCan't allocate matrix without nchrs\n"), 0u) << r.out;
  EXPECT_NE(r.out.find("Can't get number of states array without nchrs"), std::string::npos);
}

TEST(MatrixParsing, LongNamesAreShortenedAndKeptUnique) {
  const std::string a = "Abcdefghijklmnopqrstuvwxyz_0123";      // 31
  const std::string b = "Abcdefghijklmnopqrstuvwxyz_01_other";  // same first 29
  const std::string q = "'Abcdefghijklm nopqrstuvwxyz 0123'";   // quoted, 34
  const std::string exact = "Abcdefghijklmnopqrstuvwxyz_01";    // 29, kept
  DATA d;
  ReadResult r = ReadRows(
      d, 5, 1, a + " 0\n" + b + " 1\n" + q + " 0\n" + b + "X 1\n" + exact.substr(0, 28) + "Q 0\n");
  ASSERT_FALSE(r.aborted) << r.out;
  EXPECT_STREQ(d.taxon_labels[1], "Abcdefghijklmnopqrstuvwxyz_01");
  EXPECT_STREQ(d.taxon_labels[2], "Abcdefghijklmnopqrstuvwxyz_~2");
  EXPECT_STREQ(d.taxon_labels[3], "'Abcdefghijklm nopqrstuvwxyz'");
  EXPECT_STREQ(d.taxon_labels[4], "Abcdefghijklmnopqrstuvwxyz_~3");
  EXPECT_STREQ(d.taxon_labels[5], "Abcdefghijklmnopqrstuvwxyz_0Q");
  for (int i = 1; i <= 5; i++) EXPECT_LE(std::strlen(d.taxon_labels[i]), 29u);
  EXPECT_EQ(*d.GetMatrix(4, 1), Set({1}));
  // One warning per shortened name, with the old and the new name.
  const std::string w1 = "\t\t***\tTaxon name " + a +
                         " is longer than 29 characters: shortened to " + d.taxon_labels[1] + "\n";
  const std::string w2 = "\t\t***\tTaxon name " + b +
                         " is longer than 29 characters: shortened to " + d.taxon_labels[2] + "\n";
  const std::string w3 = "\t\t***\tTaxon name " + q +
                         " is longer than 29 characters: shortened to " + d.taxon_labels[3] + "\n";
  const std::string w4 = "\t\t***\tTaxon name " + b +
                         "X is longer than 29 characters: shortened to " + d.taxon_labels[4] + "\n";
  EXPECT_EQ(r.out, w1 + w2 + w3 + w4);

  DATA e;
  ReadResult s = ReadRows(e, 1, 1, exact + " 0\n");
  EXPECT_EQ(s.out, "");
  EXPECT_EQ(std::string(e.taxon_labels[1]), exact);
}

TEST(MatrixParsing, MalformedRowsEndTheRun) {
  struct Case {
    std::string rows;
    int ntaxa, nchrs;
    std::string message;
  };
  const Case cases[] = {
      {"a 01\n'b 01\n", 2, 2,
       "\n\n***\tThe quoted name of taxon 2 has no closing quote before the end of the file: "
       "matrix not read\n"},
      {"a 01\nb", 2, 2,
       "\n\n***\tThe name of taxon 2 runs into the end of the file: matrix not read\n"},
      {"a 01\n", 2, 2,
       "\n\n***\tThe name of taxon 2 runs into the end of the file: matrix not read\n"},
      {"a 01\nbb 0(12)1\n", 2, 2,
       "\n\n***\tTaxon bb (row 2) has more than 2 characters: matrix not read\n"},
      {"a 012 ?\n", 1, 3, "\n\n***\tTaxon a (row 1) has more than 3 characters: matrix not read\n"},
  };
  for (const Case& c : cases) {
    DATA d;
    ReadResult r = ReadRows(d, c.ntaxa, c.nchrs, c.rows);
    EXPECT_TRUE(r.aborted) << c.rows;
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, c.message);
  }
}

TEST(MatrixParsing, AddChrsWidensTheMatrix) {
  DATA d;
  ReadRows(d, 2, 2, "a 0(12)\nb 1B\n");
  d.SetChrType(1, 1);
  d.SetChrWeight(2, 3.0f);
  d.SetMatrix(3, 1, Set({5}));
  d.AddChrsToMatrix(2);
  EXPECT_EQ(*d.GetNChrs(), 4);
  EXPECT_EQ(*d.GetMatrix(1, 2), Set({1, 2}));
  EXPECT_TRUE(d.GetPolymorph(1, 2));
  EXPECT_TRUE(d.GetPolymorph(0, 2));
  EXPECT_EQ(*d.GetMatrix(3, 1), Set({5}));
  EXPECT_EQ(*d.GetMatrix(2, 3), 0ULL);
  EXPECT_EQ(*d.GetMatrix(2, 4), 0ULL);
  EXPECT_FALSE(d.GetPolymorph(1, 4));
  // Per-character arrays come back with their defaults.
  EXPECT_EQ(*d.GetChrType(1), 0);
  EXPECT_EQ(*d.GetChrWeight(2), 1.0f);
  EXPECT_TRUE(d.GetInc(4));
  EXPECT_EQ(*d.GetNStates(2), 12);
  EXPECT_EQ(*d.GetNStates(4), 1);
}

TEST(MatrixParsing, ASecondMatrixReplacesTheFirst) {
  DATA d;
  ReadRows(d, 2, 2, "a (01)1\nb 10\n");
  ASSERT_TRUE(d.has_polymorph);
  ReadResult r = ReadRows(d, 3, 4, "x 0123\ny 1\nz 2?{3}\n");
  ASSERT_FALSE(r.aborted) << r.out;
  EXPECT_STREQ(d.taxon_labels[3], "z");
  EXPECT_EQ(*d.GetMatrix(1, 1), Set({0}));
  EXPECT_FALSE(d.GetPolymorph(0, 1));
  EXPECT_FALSE(d.has_polymorph);
  EXPECT_EQ(*d.GetNStates(4), 4);
  EXPECT_EQ(*d.GetNStates(3), 4);
}
