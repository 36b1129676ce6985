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

// States must lie in 0..63. Set({0, 1}) is 3 and Set({5}) is 32; shifting 1ULL rather than 1 lets
// states above 31, such as 33 for Z, have their bit.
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
  // A read without trouble prints nothing, so any stray warning fails here.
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
  {
    // A doubled quote is a quote of the name, as TAXLABELS and the tree
    // file write it.
    DATA q;
    ReadResult doubled = ReadRows(q, 2, 1, "'O''Brien' 1\n'''x''' 0\n");
    ASSERT_FALSE(doubled.aborted) << doubled.out;
    EXPECT_STREQ(q.taxon_labels[1], "'O''Brien'");
    EXPECT_STREQ(q.taxon_labels[2], "'''x'''");
    EXPECT_EQ(*q.GetMatrix(1, 1), Set({1}));
  }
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

// The mark follows the kind of bracket and not the number of states: "(00)" and even "()" are
// marked, "{}" is not. A single ',' may also stand at either end of a group.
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
    // The 1 after each cell shows that reading stops exactly at the cell's end; a symbol too many
    // or too few would upset character 2.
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
  // Starts at 1 because 0 would make the text an empty string.
  for (int c = 1; c < 256; c++) {
    char text[2] = {(char)c, '\0'};
    int state = -1;
    bool ok = d.ChrToState(text, &state);
    std::string upper(1, (char)std::toupper(c));
    // The bound of 128 keeps bytes outside ASCII refused, whatever isalnum says of them.
    bool expected = c < 128 && std::isalnum(c) && upper != "I" && upper != "O";
    EXPECT_EQ(ok, expected) << c;
    if (ok && std::islower(c)) {
      int up = -1;
      d.ChrToState(&upper[0], &up);
      EXPECT_EQ(state, up) << c;
    }
    accepted += ok;
  }
  // The 34 symbols themselves and the lower-case forms of the 24 letters.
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

// The report names the symbol that could not be read, in words for a line end or the end of the
// file, and the cell it belongs to. In "0(0,,1)1" the group is character 2 and its second ',' is
// refused. A group must also close with its own kind of bracket, on its own line.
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
    // Four characters are asked for throughout. In the last case "1111" fills them, so the ';' is
    // reported at character 5.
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

// A line end closes the row: characters 4 and 5 of taxon a stay empty, and the next line starts
// taxon b instead of filling them.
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
    // The last cell of each row is checked because it touches the line end, where a stray CR or
    // blank could be taken for a state.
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

// A count of zero is answered with false and messages, not by ending the run.
TEST(MatrixParsing, NoMatrixWithoutCounts) {
  DATA d;
  ReadResult r = ReadRows(d, 2, 0, "a 0\nb 1\n");
  EXPECT_FALSE(r.aborted);
  EXPECT_FALSE(r.read);
  // The matrix message must come first; the one on the states array may stand anywhere in the
  // output.
  EXPECT_EQ(r.out.find("\n\n***\tCan't allocate matrix without nchrs\n"), 0u) << r.out;
  EXPECT_NE(r.out.find("Can't get number of states array without nchrs"), std::string::npos);
}

// Names are cut to 29 characters. When the cut name is already in use, its last two characters
// give way to '~' and a number: the second name becomes "..._~2" and the fourth "..._~3". A quoted
// name is cut to 28 characters so that its closing quote still fits.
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
  // This name has exactly 29 characters and differs from label 1 in the last one only, so it is
  // kept whole.
  EXPECT_STREQ(d.taxon_labels[5], "Abcdefghijklmnopqrstuvwxyz_0Q");
  for (int i = 1; i <= 5; i++) EXPECT_LE(std::strlen(d.taxon_labels[i]), 29u);
  // Cells after a shortened name are still read from the right place.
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
  // Comparing the whole output also fixes the order of the warnings and shows that row 5 gives
  // none.
  EXPECT_EQ(r.out, w1 + w2 + w3 + w4);

  // A store of its own is needed, because in the first one this name would clash with label 1.
  DATA e;
  ReadResult s = ReadRows(e, 1, 1, exact + " 0\n");
  EXPECT_EQ(s.out, "");
  EXPECT_EQ(std::string(e.taxon_labels[1]), exact);
}

// These faults concern the shape of a row rather than a symbol. A row that is absent altogether is
// reported like a name cut off by the end of the file. A group counts as one cell, so "0(12)1" has
// three, and a blank does not end a row, so the '?' in "012 ?" is a fourth.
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
  // Row 3 lies beyond the two taxa; widening must carry over such rows too.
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
  // Counted again from the kept cells, where B is state 11.
  EXPECT_EQ(*d.GetNStates(2), 12);
  // An added character has only empty cells and counts as having one state.
  EXPECT_EQ(*d.GetNStates(4), 1);
}

// The second matrix is larger and has no round brackets, so a mark, flag or state count left over
// from the first would show.
TEST(MatrixParsing, ASecondMatrixReplacesTheFirst) {
  DATA d;
  ReadRows(d, 2, 2, "a (01)1\nb 10\n");
  // Without this the later check that the flag is false would prove nothing.
  ASSERT_TRUE(d.has_polymorph);
  ReadResult r = ReadRows(d, 3, 4, "x 0123\ny 1\nz 2?{3}\n");
  ASSERT_FALSE(r.aborted) << r.out;
  EXPECT_STREQ(d.taxon_labels[3], "z");
  EXPECT_EQ(*d.GetMatrix(1, 1), Set({0}));
  EXPECT_FALSE(d.GetPolymorph(0, 1));
  EXPECT_FALSE(d.has_polymorph);
  // Character 4 has its highest state from the 3 of x, character 3 from the "{3}" of z; both give
  // 3 + 1 = 4.
  EXPECT_EQ(*d.GetNStates(4), 4);
  EXPECT_EQ(*d.GetNStates(3), 4);
}

namespace {

// True when text is well-formed UTF-8 (no cut sequence, no stray byte).
bool IsUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const size_t n = lead < 0x80         ? 1
                     : (lead >> 5) == 6  ? 2
                     : (lead >> 4) == 14 ? 3
                     : (lead >> 3) == 30 ? 4
                                         : 0;
    if (n == 0 || i + n > text.size()) return false;
    for (size_t k = 1; k < n; k++) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += n;
  }
  return true;
}

}  // namespace

// A name longer than the label is cut before the character that would be
// split: the label stays valid UTF-8 (tree file, table and picture hold it
// as it is), and is the longest such prefix.
TEST(MatrixParsing, LongNamesAreCutAtACharacterBoundary) {
  const std::string a28(28, 'a'), a27(27, 'a'), a26(26, 'a');
  const struct {
    std::string name, label;
  } cases[] = {
      {a28 + "\xC3\xA9"
             "x",
       a28},  // é at bytes 29-30
      {a27 + "\xC3\xA9"
             "x",
       a27 + "\xC3\xA9"},  // é fits exactly
      {a27 + "\xE2\x86\x92"
             "x",
       a27},  // a 3-byte arrow at 28-30
      {a26 + "\xF0\x9F\xA6\x95"
             "x",
       a26},  // a 4-byte character at 27-30
      {"'" + a26 +
           "\xC3\xA9"
           "x'",
       "'" + a26 + "'"},  // quoted: 27 bytes inside
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DATA d;
    ReadResult r = ReadRows(d, 1, 1, c.name + " 0\n");
    ASSERT_FALSE(r.aborted) << r.out;
    EXPECT_EQ(std::string(d.taxon_labels[1]), c.label);
    EXPECT_TRUE(IsUtf8(d.taxon_labels[1]));
    EXPECT_TRUE(IsUtf8(r.out));
  }
  // Two such names that agree up to the cut still get their serials.
  DATA d;
  ReadResult r = ReadRows(d, 2, 1, a28 + "\xC3\xA9 0\n" + a28 + "\xC3\xA8 1\n");
  ASSERT_FALSE(r.aborted) << r.out;
  EXPECT_EQ(std::string(d.taxon_labels[2]), a27 + "~2");
}

// Two rows that name one taxon (as NEXUS reads names, and also when a cut
// or a NUL byte made them equal) cannot both be told apart in a tree, an
// outgroup or a TAXLABELS list: the matrix is refused naming both rows.
TEST(MatrixParsing, RowsNamingOneTaxonAreRefused) {
  const std::string long29 = "Abcdefghijklmnopqrstuvwxyz_01";
  const struct {
    std::string rows;
    std::string message;
  } cases[] = {
      {"a 0\nb 1\na 1\n", "Rows 1 (a) and 3 (a) of the matrix name the same taxon"},
      {"'a b' 0\nc 1\na_b 1\n", "Rows 1 ('a b') and 3 (a_b) of the matrix name the same taxon"},
      {long29 + "23 0\nc 1\n" + long29 + " 1\n",
       "Rows 1 (" + long29 + ") and 3 (" + long29 +
           ") of the matrix name the same taxon (the name of row 1 was shortened to 29 "
           "characters)"},
      {std::string("ab\0x 0\nc 1\nab 1\n", 15),
       "Rows 1 (ab) and 3 (ab) of the matrix name the same taxon (the name of row 1 was cut at "
       "a NUL byte)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    DATA d;
    ReadResult r = ReadRows(d, 3, 1, c.rows);
    EXPECT_TRUE(r.aborted);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("\n\n***\t" + c.message + ": matrix not read\n"), std::string::npos)
        << r.out;
  }
  // Case counts, and so does the quoted underscore.
  for (const std::string rows : {"a 0\nA 1\n", "'a_b' 0\na_b 1\n"}) {
    DATA d;
    ReadResult r = ReadRows(d, 2, 1, rows);
    EXPECT_FALSE(r.aborted) << rows << r.out;
  }
  // A NUL byte alone is said, and the name is taken up to it.
  DATA d;
  ReadResult r = ReadRows(d, 1, 1, std::string("ab\0x 0\n", 7));
  ASSERT_FALSE(r.aborted) << r.out;
  EXPECT_STREQ(d.taxon_labels[1], "ab");
  EXPECT_EQ(r.out, "\t\t***\tThe name of taxon 1 holds a NUL byte: cut there to ab\n");
}

// A row is one line, and the matrix holds NTAX of them. An empty line
// between rows or a row wrapped onto the next line would otherwise put a
// line break into the next label; more or fewer lines than NTAX rows would
// read the wrong text as rows.
TEST(MatrixParsing, RowsThatAreNotOneLineEachAreRefused) {
  const struct {
    std::string rows;
    std::string message;
  } cases[] = {
      {"a 01\n\nb 10\nc 11\n",
       "An empty line stands where row 2 should begin, after row 1 (a); a matrix in parts needs "
       "FORMAT INTERLEAVE"},
      {"a 01\r\n \t\r\nb 10\r\nc 11\r\n",
       "An empty line stands where row 2 should begin, after row 1 (a); a matrix in parts needs "
       "FORMAT INTERLEAVE"},
      {"a 01\rb 10\r\rc 11\r",
       "An empty line stands where row 3 should begin, after row 2 (b); a matrix in parts needs "
       "FORMAT INTERLEAVE"},
      {"a 0\n1\nb 01\nc 11\n",
       "The line after row 1 (a) holds 1 and no cells: a row wrapped onto the next line, or a "
       "name without cells, is not read (write each row on one line)"},
      {"a 01\nb\r\nc 11\n",
       "The line after row 1 (a) holds b and no cells: a row wrapped onto the next line, or a "
       "name without cells, is not read (write each row on one line)"},
      {"a 01\n'b\nc' 10\nd 11\n", "The quoted name of taxon 2 runs over a line end ('b)"},
      {"a 01\nb 10\n;\n", "The matrix ends after 2 rows, but NTAX gives 3 taxa"},
      {"a 0 1\n   1 0\nb 0 1\nc 11\n;\n",
       "The matrix holds more lines than its 3 taxa: after row 3 (b) comes c 11 where the ';' "
       "that ends the matrix belongs (a row wrapped onto the next line, or NTAX too small)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    DATA d;
    ReadResult r = ReadRows(d, 3, 2, c.rows);
    EXPECT_TRUE(r.aborted);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "\n\n***\t" + c.message + ": matrix not read\n");
  }
  // What may follow the last row: its line end in any form, blank lines,
  // comments, then the ';' (or END; or the end of the file). A row may
  // hold no cells when a blank follows its name.
  for (const std::string end :
       {"\n;\n", "\r\n\r\n;\r\n", "\r\r;", "\n[end] [x[y]]\n;", "\nEND;\n", "\nendblock;\n", ""}) {
    SCOPED_TRACE(end);
    DATA d;
    ReadResult r = ReadRows(d, 3, 2, "a 01\r\nb \r\nc 11" + end);
    ASSERT_FALSE(r.aborted) << r.out;
    EXPECT_STREQ(d.taxon_labels[2], "b");
    EXPECT_EQ(*d.GetMatrix(2, 1), 0ULL);
    EXPECT_EQ(*d.GetMatrix(3, 2), Set({1}));
  }
}

// DATATYPE=DNA (RNA): A C G T (U) are the states 0..3, the IUPAC codes
// uncertain sets, N, "?" and "-" missing data; PROTEIN: the 20 amino acids
// in alphabetical order of their one-letter codes, B Z J uncertain, X
// missing. The standard symbols are untouched by either.
TEST(MatrixParsing, NucleotideAndProteinCells) {
  using DataType = MatrixFormat::DataType;
  const struct {
    DataType type;
    std::string cell;
    unsigned long long set;
    bool mark;
  } cases[] = {
      {DataType::kNucleotide, "A", Set({0}), false},
      {DataType::kNucleotide, "c", Set({1}), false},
      {DataType::kNucleotide, "G", Set({2}), false},
      {DataType::kNucleotide, "T", Set({3}), false},
      {DataType::kNucleotide, "U", Set({3}), false},
      {DataType::kNucleotide, "R", Set({0, 2}), false},
      {DataType::kNucleotide, "y", Set({1, 3}), false},
      {DataType::kNucleotide, "S", Set({1, 2}), false},
      {DataType::kNucleotide, "W", Set({0, 3}), false},
      {DataType::kNucleotide, "K", Set({2, 3}), false},
      {DataType::kNucleotide, "M", Set({0, 1}), false},
      {DataType::kNucleotide, "B", Set({1, 2, 3}), false},
      {DataType::kNucleotide, "D", Set({0, 2, 3}), false},
      {DataType::kNucleotide, "H", Set({0, 1, 3}), false},
      {DataType::kNucleotide, "V", Set({0, 1, 2}), false},
      {DataType::kNucleotide, "N", 0, false},
      {DataType::kNucleotide, "n", 0, false},
      {DataType::kNucleotide, "?", 0, false},
      {DataType::kNucleotide, "-", 0, false},
      {DataType::kNucleotide, "(AG)", Set({0, 2}), true},
      {DataType::kNucleotide, "{C,T}", Set({1, 3}), false},
      {DataType::kNucleotide, "{AR}", Set({0, 2}), false},
      {DataType::kProtein, "A", Set({0}), false},
      {DataType::kProtein, "y", Set({19}), false},
      {DataType::kProtein, "L", Set({9}), false},
      {DataType::kProtein, "B", Set({2, 11}), false},
      {DataType::kProtein, "Z", Set({3, 13}), false},
      {DataType::kProtein, "J", Set({7, 9}), false},
      {DataType::kProtein, "X", 0, false},
      {DataType::kProtein, "(KR)", Set({8, 14}), true},
      {DataType::kStandard, "N", Set({22}), false},
      {DataType::kStandard, "A", Set({10}), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cell);
    MatrixFormat format;
    format.datatype = c.type;
    DATA d;
    ReadResult r = ReadRows(d, 1, 2, "t " + c.cell + "A\n", 0, format);
    ASSERT_FALSE(r.aborted) << r.out;
    EXPECT_EQ(*d.GetMatrix(1, 1), c.set);
    EXPECT_EQ(d.GetPolymorph(1, 1), c.mark);
    EXPECT_EQ(d.isUncertain(1, 1), !c.mark && state_set::CountStates(c.set) > 1);
    EXPECT_EQ(d.IsDNA(), c.type == DataType::kNucleotide);
  }
  // Symbols outside the alphabet stop the run as any other text that is no
  // cell; so do the standard digits.
  const struct {
    DataType type;
    const char* cell;
  } refused[] = {{DataType::kNucleotide, "X"}, {DataType::kNucleotide, "0"},
                 {DataType::kNucleotide, "E"}, {DataType::kProtein, "O"},
                 {DataType::kProtein, "*"},    {DataType::kProtein, "1"}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.cell);
    MatrixFormat format;
    format.datatype = c.type;
    DATA d;
    ReadResult r = ReadRows(d, 1, 2, std::string("t A") + c.cell + "\n", 0, format);
    EXPECT_TRUE(r.aborted);
    EXPECT_EQ(r.out, ConvertError(c.cell, 2, 1));
  }
  // The GAP and MISSING symbols the FORMAT command names are missing data.
  MatrixFormat format;
  format.datatype = DataType::kNucleotide;
  format.gap = '~';
  format.missing = '*';
  DATA d;
  ReadResult r = ReadRows(d, 1, 4, "t ~*-?\n", 0, format);
  ASSERT_FALSE(r.aborted) << r.out;
  for (int chr = 1; chr <= 4; chr++) EXPECT_EQ(*d.GetMatrix(1, chr), 0ULL) << chr;
}

// A MATCHCHAR cell is the first row's cell of its column, with its
// polymorphism mark; in the first row there is nothing to match.
TEST(MatrixParsing, MatchCharCellsTakeTheFirstRowsCell) {
  MatrixFormat format;
  format.matchchar = '.';
  DATA d;
  ReadResult r = ReadRows(d, 3, 4, "a 0(12){34}?\nb ..1.\nc 1 . . 2\n", 0, format);
  ASSERT_FALSE(r.aborted) << r.out;
  EXPECT_EQ(*d.GetMatrix(2, 1), Set({0}));
  EXPECT_EQ(*d.GetMatrix(2, 2), Set({1, 2}));
  EXPECT_TRUE(d.GetPolymorph(2, 2));
  EXPECT_EQ(*d.GetMatrix(2, 3), Set({1}));
  EXPECT_FALSE(d.GetPolymorph(2, 3));
  EXPECT_EQ(*d.GetMatrix(2, 4), 0ULL);
  EXPECT_EQ(*d.GetMatrix(3, 3), Set({3, 4}));
  EXPECT_TRUE(d.isUncertain(3, 3));
  EXPECT_EQ(*d.GetNStates(3), 5);

  format.datatype = MatrixFormat::DataType::kNucleotide;
  DATA n;
  r = ReadRows(n, 2, 3, "a ACR\nb G..\n", 0, format);
  ASSERT_FALSE(r.aborted) << r.out;
  EXPECT_EQ(*n.GetMatrix(2, 2), Set({1}));
  EXPECT_EQ(*n.GetMatrix(2, 3), Set({0, 2}));

  format.datatype = MatrixFormat::DataType::kStandard;
  DATA first;
  r = ReadRows(first, 2, 2, "a 0.\nb 11\n", 0, format);
  EXPECT_TRUE(r.aborted);
  EXPECT_EQ(r.out,
            "\n\n***\tThe first row of the matrix (a) holds the MATCHCHAR . in chr 2: there is no "
            "first row to match: matrix not read\n");
  // Without a MATCHCHAR, "." is no cell, as before.
  DATA plain;
  r = ReadRows(plain, 2, 2, "a 01\nb 1.\n");
  EXPECT_EQ(r.out, ConvertError(".", 2, 2));
}
