#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/DATA.h"
#include "nexus/BlockReaders.h"
#include "nexus/NexusStream.h"
#include "run/RunDriver.h"
#include "run/RunRecord.h"
#include "tests/unit/nexus/ReaderTestUtil.h"

namespace {

using readertest::CoutCapture;
using readertest::NexusFile;

unsigned long long Cell(DATA& d, int row, int chr) { return *d.GetMatrix(row, chr); }

TEST(TaxaBlock, SetsCountAndEchoes) {
  NexusFile f("\n\tDIMENSIONS NTAX=5;\n\tTAXLABELS a b c d e;\nEND;\n");
  DATA d;
  CoutCapture out;
  std::vector<std::string> labels;
  GetTAXABlock(f.in(), &d, &labels);
  EXPECT_EQ(out.Text(), "\tReading TAXA Block...\n\t\t5 taxa\n\tTAXA Block Read.\n");
  EXPECT_EQ(*d.GetNTaxa(), 5);
  EXPECT_EQ(labels, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
  // The reader stops after the block's END;.
  EXPECT_EQ(f.Rest(), "\n");
}

// Mesquite writes TITLE and LINK before DIMENSIONS and closes blocks with
// ENDBLOCK;. The count comes only from DIMENSIONS, quoted names keep their
// quotes, and a BEGIN ends a block that lacks its END;.
TEST(TaxaBlock, MesquiteLayout) {
  NexusFile f(
      "\n\tTITLE 'Taxa = 3';\n\tLINK x = 2;\n\tDIMENSIONS NTAX=3;\n"
      "\tTAXLABELS 'Fallotaspis typica' Holmia_kjerulfi [c] 'O''Neil';\nENDBLOCK;\nrest");
  DATA d;
  CoutCapture out;
  std::vector<std::string> labels;
  GetTAXABlock(f.in(), &d, &labels);
  EXPECT_EQ(*d.GetNTaxa(), 3);
  EXPECT_EQ(labels,
            (std::vector<std::string>{"'Fallotaspis typica'", "Holmia_kjerulfi", "'O''Neil'"}));
  EXPECT_EQ(f.Rest(), "\nrest");
  NexusFile open("DIMENSIONS NTAX=2;\nBEGIN DATA;");
  GetTAXABlock(open.in(), &d, &labels);
  EXPECT_EQ(open.Rest(), "BEGIN DATA;");
}

TEST(TaxaBlock, UnusableCountsAreSkipped) {
  const struct {
    const char* text;
    const char* warning;
  } cases[] = {
      {"DIMENSIONS NTAX=x;", "\t*** TAXA block: taxa count is not a number; block skipped\n"},
      {"DIMENSIONS NTAX=0;", "\t*** TAXA block: taxa count 0 is not in 1..100000; block skipped\n"},
      {"DIMENSIONS NTAX=-3;",
       "\t*** TAXA block: taxa count -3 is not in 1..100000; block skipped\n"},
      {"DIMENSIONS NTAX=100001;",
       "\t*** TAXA block: taxa count 100001 is not in 1..100000; block skipped\n"},
      {"TAXLABELS a b;\nEND;",
       "\t*** TAXA block: no '=' with the taxa count found; block skipped\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    NexusFile f(c.text);
    DATA d;
    d.SetNTaxa(3);
    CoutCapture out;
    GetTAXABlock(f.in(), &d);
    EXPECT_EQ(out.Text(), std::string("\tReading TAXA Block...\n") + c.warning);
    EXPECT_EQ(*d.GetNTaxa(), 3);
    EXPECT_FALSE(f.in().bad());
  }
}

// The first row's name starts right after the comment that follows MATRIX;
// the stream is left there.
TEST(CharactersBlock, ReadsRowsFromAfterTheComment) {
  NexusFile f(
      "DIMENSIONS NCHAR=4;\nFORMAT SYMBOLS=\"0123\" MISSING=?;\n"
      "MATRIX [rows follow] [two]\nAlpha 01?1\n'Beta two' (01){1,2}3\n;\nEND;\n");
  DATA d;
  d.SetNTaxa(2);
  CoutCapture out;
  EXPECT_EQ(ReadCHARACTERSBlock(f.in(), &d, f.path()), MatrixBlock::kRead);
  EXPECT_EQ(out.Text(),
            "\tReading CHARACTERS Block...\n\t\t4 total characters\n\tCHARACTERS Block Read.\n");
  EXPECT_EQ(f.in().peek(), 'A');
  EXPECT_STREQ(d.taxon_labels[1], "Alpha");
  EXPECT_STREQ(d.taxon_labels[2], "'Beta two'");
  EXPECT_EQ(Cell(d, 1, 1), 1u);
  EXPECT_EQ(Cell(d, 1, 3), 0u);
  EXPECT_EQ(Cell(d, 2, 1), 3u);
  EXPECT_TRUE(d.has_polymorph);
}

TEST(CharactersBlock, KeywordForms) {
  const struct {
    const char* keyword;
    MatrixBlock result;
  } cases[] = {{"MATRIX", MatrixBlock::kRead},
               {"matrix", MatrixBlock::kRead},
               {"Matrix", MatrixBlock::kRead},
               {"MaTrIx", MatrixBlock::kNotFound},
               {"M A T\nRIX", MatrixBlock::kNotFound}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keyword);
    NexusFile f(std::string("DIMENSIONS NCHAR=2;\n") + c.keyword + "\nA 01\nB 10\n;\nEND;\n");
    DATA d;
    d.SetNTaxa(2);
    CoutCapture out;
    EXPECT_EQ(ReadCHARACTERSBlock(f.in(), &d, f.path()), c.result);
    EXPECT_EQ(*d.GetNChrs(), 2);
    if (c.result == MatrixBlock::kRead) {
      EXPECT_STREQ(d.taxon_labels[2], "B");
    } else {
      EXPECT_TRUE(f.in().eof());
      EXPECT_EQ(d.PassMatrix(), nullptr);
    }
  }
}

// MaTrIx is passed over and the search goes on into later blocks, where a
// MATRIX keyword is taken.
TEST(CharactersBlock, SearchRunsOnIntoLaterBlocks) {
  NexusFile f(
      "DIMENSIONS NCHAR=2;\nMaTrIx\nX 00\n;\nEND;\nBEGIN OTHER;\nMATRIX\nA 01\nB 11\n;\nEND;\n");
  DATA d;
  d.SetNTaxa(2);
  CoutCapture out;
  EXPECT_EQ(ReadCHARACTERSBlock(f.in(), &d, f.path()), MatrixBlock::kRead);
  EXPECT_STREQ(d.taxon_labels[1], "A");
}

// Only the DATA reader keeps comments out of the keyword window.
TEST(DataBlock, CommentsDoNotSupplyTheKeyword) {
  const std::string text =
      "DIMENSIONS NTAX=2 NCHAR=2;\n[no matrix here]\nMATRIX\nA 01\nB 11\n;\nEND;\n";
  {
    NexusFile f(text);
    DATA d;
    CoutCapture out;
    EXPECT_EQ(ReadDATABlock(f.in(), &d, f.path()), MatrixBlock::kRead);
    EXPECT_EQ(out.Text(),
              "\tReading DATA Block...\n\t\t2 taxa\t2 total characters\n\tDATA Block Read.\n");
    EXPECT_STREQ(d.taxon_labels[1], "A");
    EXPECT_EQ(Cell(d, 2, 1), 2u);
  }
}

// MATRIX counts only as the first word of a command: not inside a comment,
// a quoted string, a longer word or a label list; NTAX and NCHAR only
// count inside DIMENSIONS, by name.
TEST(MatrixBlocks, MatrixOnlyAsACommandWord) {
  const char* heads[] = {
      "DIMENSIONS NTAX=2 NCHAR=2;\n[no matrix here][a][MATRIX]\n",
      "TITLE Character_Matrix;\nLINK TAXA = Taxa;\nDIMENSIONS NTAX=2 NCHAR=2;\n",
      "TITLE 'NCHAR=9';\nDIMENSIONS NCHAR=2 NTAX=2;\n",
      ("DIMENSIONS NTAX=2 NCHAR=2;\nCHARLABELS matrix 'organic matrix';\n"
       "STATELABELS 1 matrix, 2 'a ; matrix';\n"),
      "DIMENSIONS NTAX=2 NCHAR=2;\nCHARSTATELABELS 1 'x' / matrix 'MATRIX', 2 y;\n",
  };
  for (const char* head : heads) {
    SCOPED_TRACE(head);
    NexusFile f(std::string(head) + "FORMAT MISSING=?;\nMATRIX\nA 01\nB 11\n;\nEND;\n");
    DATA d;
    CoutCapture out;
    ASSERT_EQ(ReadDATABlock(f.in(), &d, f.path()), MatrixBlock::kRead) << out.Text();
    EXPECT_EQ(*d.GetNTaxa(), 2);
    EXPECT_EQ(*d.GetNChrs(), 2);
    EXPECT_STREQ(d.taxon_labels[1], "A");
    EXPECT_EQ(Cell(d, 2, 1), 2u);
  }
}

TEST(DataBlock, CrLfRowsRead) {
  NexusFile f(
      "BEGIN DATA;\r\nDIMENSIONS NTAX=2 NCHAR=3;\r\nMATRIX\r\nA 012\r\nB 1?0\r\n;\r\nEND;\r\n");
  std::string skip;
  std::getline(f.in(), skip);
  DATA d;
  CoutCapture out;
  ASSERT_EQ(ReadDATABlock(f.in(), &d, f.path()), MatrixBlock::kRead);
  EXPECT_STREQ(d.taxon_labels[2], "B");
  EXPECT_EQ(Cell(d, 1, 3), 4u);
  EXPECT_EQ(Cell(d, 2, 2), 0u);
  EXPECT_EQ(Cell(d, 2, 3), 1u);
}

TEST(DataBlock, BadSecondCountChangesNothing) {
  NexusFile f("DIMENSIONS NTAX=4 NCHAR=many;\nMATRIX\n");
  DATA d;
  CoutCapture out;
  EXPECT_EQ(ReadDATABlock(f.in(), &d, f.path()), MatrixBlock::kSkipped);
  EXPECT_EQ(out.Text(),
            "\tReading DATA Block...\n"
            "\t*** DATA block: character count is not a number; block skipped\n");
  EXPECT_EQ(*d.GetNTaxa(), 0);
  EXPECT_EQ(*d.GetNChrs(), 0);
}

// Blocks after the matrix that would change the counts without a new
// matrix keep the counts the arrays were made with.
TEST(MatrixBlocks, CountsKeptAfterTheMatrix) {
  NexusFile f(
      "DIMENSIONS NTAX=2 NCHAR=2;\nMATRIX\nA 01\nB 11\n;\nEND;\n"
      "BEGIN CHARACTERS; DIMENSIONS NCHAR=5; CHARLABELS x y;\nEND;\n"
      "BEGIN TAXA; DIMENSIONS NTAX=3;\nEND;\n");
  DATA d;
  CoutCapture out;
  ASSERT_EQ(ReadDATABlock(f.in(), &d, f.path()), MatrixBlock::kRead);
  // As the block scan: past the rows' ';', END; and "BEGIN CHARACTERS;".
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(SkipPast(f.in(), ';'));
  ASSERT_EQ(ReadCHARACTERSBlock(f.in(), &d, f.path()), MatrixBlock::kNotFound);
  EXPECT_EQ(*d.GetNChrs(), 2);
  EXPECT_NE(out.Text().find("\t*** CHARACTERS block: no MATRIX; the 2 characters of the "
                            "matrix already read are kept\n"),
            std::string::npos);

  NexusFile t("DIMENSIONS NTAX=3;\nEND;\n");
  GetTAXABlock(t.in(), &d);
  EXPECT_EQ(*d.GetNTaxa(), 2);
  EXPECT_NE(out.Text().find("\t*** TAXA block: 3 taxa differ from the 2 of the matrix already "
                            "read; counts kept\n"),
            std::string::npos);
  NexusFile same("DIMENSIONS NTAX=2;\nEND;\n");
  GetTAXABlock(same.in(), &d);
  EXPECT_EQ(*d.GetNTaxa(), 2);
}

// Published files: a DATA block with the matrix, then a CHARACTERS block
// that carries only state labels (no usable count); the second block is
// passed over and the matrix stays.
TEST(MatrixBlocks, RealFilesWithALabelsOnlyCharactersBlock) {
  const struct {
    const char* file;
    int ntaxa;
    int nchrs;
  } cases[] = {
      {"Agnarsson2004.nex", 62, 242}, {"Schulze2007.nex", 52, 58}, {"Wills2012.nex", 55, 88}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::string path = std::string(MORVAKINE_REAL_DATA) + "/morphobank/" + c.file;
    std::ifstream in(path);
    if (!in.is_open()) GTEST_SKIP() << "published data sets not found at " << path;
    std::string line;
    while (std::getline(in, line) && line.find("begin data;") == std::string::npos) {
    }
    DATA d;
    CoutCapture out;
    ASSERT_EQ(ReadDATABlock(in, &d, &path[0]), MatrixBlock::kRead);
    while (std::getline(in, line) && line.find("BEGIN CHARACTERS;") == std::string::npos) {
    }
    MatrixBlock second = ReadCHARACTERSBlock(in, &d, &path[0]);
    EXPECT_EQ(second, MatrixBlock::kSkipped);
    EXPECT_EQ(*d.GetNTaxa(), c.ntaxa);
    EXPECT_EQ(*d.GetNChrs(), c.nchrs);
    EXPECT_NE(d.PassMatrix(), nullptr);
  }
}

}  // namespace

namespace {

// Interleaved matrices that cannot be trusted end the run (status 1) with a
// line naming the taxon and the part; an interleaved matrix that fits reads
// as one row per taxon.
TEST(MatrixBlocks, InterleavedParts) {
  const std::string head = "DIMENSIONS NTAX=2 NCHAR=4;\nFORMAT INTERLEAVE;\nMATRIX\n";
  {
    NexusFile f(head + "A 01\n'B''s b' 1(0 1)\n\nA 1?\n'B''s b' {12}0\n;\nEND;\n");
    DATA d;
    CoutCapture out;
    ASSERT_EQ(ReadDATABlock(f.in(), &d, f.path()), MatrixBlock::kRead) << out.Text();
    EXPECT_STREQ(d.taxon_labels[2], "'B''s b'");
    EXPECT_EQ(Cell(d, 1, 3), 2u);
    EXPECT_EQ(Cell(d, 2, 2), 3u);
    EXPECT_EQ(Cell(d, 2, 3), 6u);
    EXPECT_EQ(Cell(d, 2, 4), 1u);
    EXPECT_EQ(f.Rest(), "\nEND;\n");
  }
  const struct {
    const char* rows;
    const char* message;
  } faults[] = {
      {"A 01\nB 10\nA 11\n;", "part 2 has no row for taxon B"},
      {"A 01\nB 10\nA 11\nC 00\n;", "part 2 names taxon C, which the first part does not have"},
      {"A 01\nB 10\nC 11\n;", "part 1 names more than the 2 taxa (C)"},
      {"A 01\nA 10\nB 11\n;", "part 1 names 1 taxa, the block has 2"},
      {"A 01\nB 10\nA 11\nB 1\n;", "taxon B has 3 cells in its 2 parts, not the 4 characters"},
  };
  for (const auto& c : faults) {
    SCOPED_TRACE(c.rows);
    NexusFile f(head + c.rows + "\nEND;\n");
    DATA d;
    CoutCapture out;
    int status = -1;
    try {
      ReadDATABlock(f.in(), &d, f.path());
    } catch (const RunAbort& end) {
      status = end.status;
    }
    EXPECT_EQ(status, 1);
    EXPECT_NE(out.Text().find(std::string("*** DATA block: interleaved matrix: ") + c.message +
                              "; matrix not read"),
              std::string::npos)
        << out.Text();
  }
}

}  // namespace

namespace {

// Every published data set (the graptolite sets and the MorphoBank
// matrices, Sun2018 with the word "matrix" in a quoted character label
// among them) reads a matrix through the block scan.
TEST(MatrixBlocks, EveryPublishedFileReads) {
  const std::filesystem::path root(MORVAKINE_REAL_DATA);
  if (!std::filesystem::is_directory(root)) GTEST_SKIP() << "no published data at " << root;
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".nex") continue;
    SCOPED_TRACE(entry.path().string());
    ++files;
    std::string name = entry.path().string();
    std::ifstream in(name);
    RunRecord run;
    run.data = std::make_unique<DATA>();
    bool read = false;
    std::string text;
    {
      CoutCapture out;
      read = ReadNexusFile(in, &name[0], run);
      text = out.Text();
    }
    EXPECT_TRUE(read);
    EXPECT_TRUE(run.matrix_read) << text;
    EXPECT_NE(run.data->PassMatrix(), nullptr);
    EXPECT_EQ(text.find("Error converting"), std::string::npos) << text;
  }
  EXPECT_EQ(files, 35);
}

}  // namespace

namespace {

// The end of a DATA block read that stopped the run: its status (-1 when
// it did not stop) and what it printed.
struct BlockRead {
  int status = -1;
  std::string out;
};

BlockRead ReadData(NexusFile& f, DATA& d) {
  BlockRead r;
  CoutCapture out;
  try {
    ReadDATABlock(f.in(), &d, f.path());
  } catch (const RunAbort& end) {
    r.status = end.status;
  }
  r.out = out.Text();
  return r;
}

// FORMAT DATATYPE=DNA: the rows are read as nucleotides, in one row per
// line and in an interleaved matrix (blank lines and CR LF line ends
// between its parts), MATCHCHAR cells as the first row's; the echo says
// how the symbols were read.
TEST(MatrixBlocks, NucleotideMatrices) {
  const std::string head =
      "DIMENSIONS NTAX=3 NCHAR=4;\nFORMAT DATATYPE=DNA MISSING=? GAP=- MATCHCHAR=.";
  const std::string plain = head + ";\nMATRIX\nA ACGT\nB .NRu\nC -?.A\n;\nEND;\n";
  const std::string parts = head +
                            " INTERLEAVE;\r\nMATRIX\r\nA AC\r\nB .N\r\nC -?\r\n\r\n\r\n"
                            "A GT\r\nB Ru\r\nC .A\r\n;\r\nEND;\r\n";
  for (const std::string& text : {plain, parts}) {
    SCOPED_TRACE(text);
    NexusFile f(text);
    DATA d;
    BlockRead r = ReadData(f, d);
    ASSERT_EQ(r.status, -1) << r.out;
    EXPECT_EQ(r.out,
              "\tReading DATA Block...\n\t\t3 taxa\t4 total characters\n"
              "\t\tDATATYPE=DNA: A C G T (U) read as the states 0 1 2 3, IUPAC codes as uncertain "
              "cells, N ? - as missing data\n\tDATA Block Read.\n");
    EXPECT_EQ(Cell(d, 1, 4), 8u);
    EXPECT_EQ(Cell(d, 2, 1), 1u);
    EXPECT_EQ(Cell(d, 2, 2), 0u);
    EXPECT_EQ(Cell(d, 2, 3), 5u);
    EXPECT_TRUE(d.isUncertain(2, 3));
    EXPECT_EQ(Cell(d, 2, 4), 8u);
    EXPECT_EQ(Cell(d, 3, 1), 0u);
    EXPECT_EQ(Cell(d, 3, 3), 4u);
    EXPECT_EQ(*d.GetNStates(2), 2);
    EXPECT_TRUE(d.IsDNA());
  }
}

// The FORMAT subcommands as other programs write them: any case, blanks
// around '=', quoted symbols; PROTEIN data read as 20 states; a MATCHCHAR
// that is itself a cell cannot stand for the first row's cell and is said
// and not used; standard data keep their symbols whatever GAP and MISSING
// say (a gap=x of a MorphoBank file leaves x the state 31).
TEST(MatrixBlocks, FormatSubcommands) {
  const struct {
    const char* format;
    const char* rows;
    const char* echo;
    unsigned long long cell;  // row 2, character 2
  } cases[] = {
      {"datatype = rna matchchar = '.'", "A UG\nB ..\n",
       "\t\tDATATYPE=rna: A C G T (U) read as the states 0 1 2 3, IUPAC codes as uncertain "
       "cells, N ? - as missing data\n",
       4},
      {"DATATYPE=Nucleotide GAP='~'", "A GC\nB A~\n",
       "\t\tDATATYPE=Nucleotide: A C G T (U) read as the states 0 1 2 3, IUPAC codes as "
       "uncertain cells, N ? ~ as missing data\n",
       0},
      {"DATATYPE=PROTEIN", "A MW\nB KY\n",
       "\t\tDATATYPE=PROTEIN: A C D E F G H I K L M N P Q R S T V W Y read as the states "
       "0..19, B Z J as uncertain cells, X ? - as missing data\n",
       1ULL << 19},
      {"DATATYPE=STANDARD GAP=x MISSING=?", "A 1x\nB 0x\n", "", 1ULL << 31},
      {"MATCHCHAR=0", "A 10\nB 00\n",
       "\t*** DATA block: MATCHCHAR=0 is not used: a match character is one character that is "
       "no state symbol, gap, missing symbol or bracket\n",
       1},
      {"DATATYPE=DNA MATCHCHAR=N", "A AC\nB AN\n",
       "\t*** DATA block: MATCHCHAR=N is not used: a match character is one character that is "
       "no state symbol, gap, missing symbol or bracket\n"
       "\t\tDATATYPE=DNA: A C G T (U) read as the states 0 1 2 3, IUPAC codes as uncertain "
       "cells, N ? - as missing data\n",
       0},
      {"MATCHCHAR=..", "A 10\nB 01\n",
       "\t*** DATA block: MATCHCHAR=.. is not used: a match character is one character that is "
       "no state symbol, gap, missing symbol or bracket\n",
       2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    NexusFile f(std::string("DIMENSIONS NTAX=2 NCHAR=2;\nFORMAT ") + c.format + ";\nMATRIX\n" +
                c.rows + ";\nEND;\n");
    DATA d;
    BlockRead r = ReadData(f, d);
    ASSERT_EQ(r.status, -1) << r.out;
    EXPECT_EQ(r.out, std::string("\tReading DATA Block...\n\t\t2 taxa\t2 total characters\n") +
                         c.echo + "\tDATA Block Read.\n");
    EXPECT_EQ(Cell(d, 2, 2), c.cell);
  }
}

// A long name cut at a character boundary still matches its TAXLABELS
// entry: no warning for it, and one for a row that names another taxon.
TEST(MatrixBlocks, CutNamesMatchTheirTaxLabels) {
  const std::string name = std::string(28, 'a') + "\xC3\xA4x";
  NexusFile f("DIMENSIONS NTAX=2 NCHAR=1;\nMATRIX\n" + name + " 0\nb 1\n;\nEND;\n");
  const std::vector<std::string> labels = {name, "c"};
  DATA d;
  CoutCapture out;
  ASSERT_EQ(ReadDATABlock(f.in(), &d, f.path(), &labels), MatrixBlock::kRead);
  EXPECT_EQ(std::string(d.taxon_labels[1]), std::string(28, 'a'));
  EXPECT_EQ(out.Text().find("Row 1 of the matrix"), std::string::npos) << out.Text();
  EXPECT_NE(out.Text().find("\t\t***\tRow 2 of the matrix names taxon b where TAXLABELS of the "
                            "TAXA block names c\n"),
            std::string::npos)
      << out.Text();
}

// The checks of the rows hold for an interleaved matrix too, whose parts
// are joined before the rows are read: two rows that name one taxon stop
// the run.
TEST(MatrixBlocks, InterleavedRowsNamingOneTaxon) {
  NexusFile f(
      "DIMENSIONS NTAX=2 NCHAR=2;\nFORMAT INTERLEAVE;\nMATRIX\n'a b' 0\na_b 1\n\n'a b' 1\na_b "
      "0\n;\nEND;\n");
  DATA d;
  BlockRead r = ReadData(f, d);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("***\tRows 1 ('a b') and 2 (a_b) of the matrix name the same taxon: "
                       "matrix not read\n"),
            std::string::npos)
      << r.out;
}

}  // namespace
