/*
 * Checks how an ASSUMPTIONS block changes character types, weights and inclusion, and what it
 * echoes to standard output. The fixture first reads a small matrix so that there are characters
 * to change, moves the stream to the block body and then runs the reader. Tests compare the
 * captured text exactly, then query the resulting data. Each read replaces both the file and the
 * data, so cases in a loop do not influence one another, and results needed later must be copied
 * first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/DATA.h"
#include "nexus/BlockReaders.h"
#include "tests/unit/nexus/ReaderTestUtil.h"

namespace {

using readertest::CoutCapture;
using readertest::NexusFile;

// Three taxa, eight characters: 2, 3, 5 and 8 have two states, 1 and 4
// three, 6 is the stratigraphic character (intervals 0..3).
const char* const kMatrix =
    "DIMENSIONS NTAX=3 NCHAR=8;\nMATRIX\n"
    "A 00000010\n"
    "B 11111121\n"
    "C 20121{23}01\n"
    ";\nEND;\n";

const char* const kHead = "\tReading Assumptions Block...\n";
const char* const kTail = "\n\tAssumptions Block Read.\n";
// The text opens and closes with a line break because it lands in the middle of an echoed list,
// directly after the first designated number.
const char* const kMultiStrat =
    "\n\t\t*** MorvaKine does not support multiple stratigraphic characters at this time.  "
    "Using only the first designated character...\n";

// Reads the matrix, then the ASSUMPTIONS block body from the same file.
class Assumptions : public testing::Test {
 protected:
  // Returns only what the ASSUMPTIONS reader printed; the matrix echo goes to a separate capture
  // that ends with the inner scope. The file and data stay in members so that a test can inspect
  // them afterwards.
  std::string Read(const std::string& block) {
    file_ = std::make_unique<NexusFile>(std::string(kMatrix) + "BEGIN ASSUMPTIONS;" + block);
    data_ = std::make_unique<DATA>();
    {
      CoutCapture quiet;
      // EXPECT rather than ASSERT, since gtest's fatal assertions return without a value and so
      // need a void function.
      EXPECT_EQ(ReadDATABlock(file_->in(), data_.get(), file_->path()), MatrixBlock::kRead);
      std::string skip;
      // Consumes the text piece by piece up to each ';' until a piece contains ASSUMPTIONS. That
      // also swallows the ';' of the BEGIN command, so the reader starts at the first character of
      // the block body.
      while (std::getline(file_->in(), skip, ';') &&
             skip.find("ASSUMPTIONS") == std::string::npos) {
      }
    }
    CoutCapture out;
    GetAssumptionsBlock(file_->in(), data_.get());
    return out.Text();
  }
  // Characters and taxa are numbered from 1, which is why the expected arrays in the tests carry
  // an unused element at index 0.
  int Type(int chr) { return *data_->GetChrType(chr); }
  float Weight(int chr) { return *data_->GetChrWeight(chr); }

  std::unique_ptr<DATA> data_;
  std::unique_ptr<NexusFile> file_;
};

TEST_F(Assumptions, TypeSetWithStratCharacter) {
  std::string out = Read("\nTYPESET * UNTITLED = unord: 1-3 5, ord: 4, strat: 6;\nEND;\n");
  EXPECT_EQ(out, std::string(kHead) +
                     "\t\tCharacter Types\n\t\t\tunord:\t1-3 5 \n\t\t\tord:\t4 \n"
                     "\t\t\tstrat:\t6 \n" +
                     kTail);
  // The type codes seen here are 0 for unordered, 1 for ordered and 4 for stratigraphic.
  // Characters 7 and 8 are in no list and keep 0.
  const int expected[] = {0, 0, 0, 0, 1, 0, 4, 0, 0};
  for (int j = 1; j <= 8; j++) EXPECT_EQ(Type(j), expected[j]) << "character " << j;
  EXPECT_TRUE(data_->has_strat);
  EXPECT_EQ(data_->GetStratChr(), 6);
  // The ranges were made: taxon C spans intervals 2..3.
  EXPECT_EQ(*data_->GetFInt(3), 2);
  EXPECT_EQ(*data_->GetLInt(3), 3);
  EXPECT_EQ(*data_->GetFInt(1), 0);
}

// ord: sweeps every character with at most two states back to unordered,
// also a stratigraphic character designated earlier, which stays designated.
TEST_F(Assumptions, OrderedSweep) {
  // Characters 1 to 5 all become ordered, then 2, 3 and 5 fall back to 0 because they have two
  // states. Only 1 and 4, with three states, keep type 1. Character 2 loses its type 4 on the way,
  // yet GetStratChr still gives 2.
  Read("TYPESET * T = strat: 2, ord: 1-5;\nEND;");
  const int expected[] = {0, 1, 0, 0, 1, 0, 0, 0, 0};
  for (int j = 1; j <= 8; j++) EXPECT_EQ(Type(j), expected[j]) << "character " << j;
  EXPECT_EQ(data_->GetStratChr(), 2);
}

TEST_F(Assumptions, SecondStratCharacterIsNotUsed) {
  const struct {
    const char* list;
    const char* echo;
  } cases[] = {{"strat: 6 7;", "6%s 7 "}, {"strat: 6-8;", "6%s-8 "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    std::string out = Read(std::string("TYPESET * T = ") + c.list + "\nEND;");
    std::string echo = c.echo;
    // Puts the warning where the reader prints it: for "6 7" the echo is "6", the warning, then "
    // 7 ". The 2 is the length of the placeholder.
    echo.replace(echo.find("%s"), 2, kMultiStrat);
    EXPECT_EQ(out,
              std::string(kHead) + "\t\tCharacter Types\n\t\t\tstrat:\t" + echo + "\n" + kTail);
    EXPECT_EQ(data_->GetStratChr(), 6);
    EXPECT_EQ(Type(6), 4);
    EXPECT_EQ(Type(7), 0);
    EXPECT_EQ(Type(8), 0);
  }
}

// Without '*' a set is neither applied nor echoed, so the output is just the opening and closing
// lines.
TEST_F(Assumptions, NamedSetsWithoutStarChangeNothing) {
  std::string out = Read("TYPESET mytypes = ord: 4;\nWTSET w = 3: 1;\nEXSET e = 2;\nEND;");
  EXPECT_EQ(out, std::string(kHead) + kTail);
  EXPECT_EQ(Type(4), 0);
  EXPECT_EQ(Weight(1), 1.0f);
  EXPECT_TRUE(data_->GetInc(2));
  EXPECT_FALSE(data_->has_strat);
}

TEST_F(Assumptions, WeightAndExclusionSets) {
  std::string out = Read("WTSET * UNTITLED = 2: 1-3, 0.5: 7;\nEXSET * UNTITLED = 4 6-7;\nEND;\n");
  EXPECT_EQ(out, std::string(kHead) +
                     "\t\tCharacter Weights\n\t\t\t2:\t1-3 \n\t\t\t0.5:\t7 \n"
                     "\t\tCharacters excluded from analysis:\t4 6-7 \n" +
                     kTail);
  // Weight and exclusion are independent: character 7 ends with weight 0.5 and is excluded as
  // well. Exact comparison works because 0.5 and the whole numbers have exact float values.
  const float weights[] = {0, 2, 2, 2, 1, 1, 1, 0.5f, 1};
  const bool included[] = {true, true, true, true, false, true, false, false, true};
  for (int j = 1; j <= 8; j++) {
    EXPECT_EQ(Weight(j), weights[j]) << "character " << j;
    EXPECT_EQ(data_->GetInc(j), included[j]) << "character " << j;
  }
}

// Faulty lists are reported; the faulty entry changes nothing, the rest of
// the block is still read.
TEST_F(Assumptions, FaultyEntries) {
  const struct {
    const char* command;
    const char* echo;
  } cases[] = {
      {"EXSET * E = 9 0 2;",
       "\t\tCharacters excluded from analysis:\t9 \n\t\t*** Character 9 in the exclusion list is "
       "not in 1..8; entry ignored\n0 \n\t\t*** Character 0 in the exclusion list is not in "
       "1..8; entry ignored\n2 \n"},
      {"TYPESET * T = ordered: 4;",
       "\t\tCharacter Types\n\t\tChar. type \"order\" is not supported by MorvaKine - changed "
       "to unordered\t4 \n"},
      {"WTSET * W = 2: 1 x 2;",
       "\t\tCharacter Weights\n\t\t\t2:\t1 \n\t\t*** ASSUMPTIONS block: 'x' where a character "
       "number was expected in the weight list; rest of the command passed over\n\n"},
      {"WTSET * W = heavy: 1;",
       "\t\tCharacter Weights\n\n\t\t*** ASSUMPTIONS block: 'h' where a weight was expected; rest "
       "of the command passed over\n"},
      // A list whose ';' stands alone on the next line ends quietly.
      {"TYPESET * T = ord: 1 4\n;", "\t\tCharacter Types\n\t\t\tord:\t1 4 \n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // The extra EXSET after each faulty command shows that the reader found its way back to the
    // next command: character 8 must end up excluded.
    std::string out = Read(std::string(c.command) + "\nEXSET * X = 8;\nEND;");
    EXPECT_EQ(out,
              std::string(kHead) + c.echo + "\t\tCharacters excluded from analysis:\t8 \n" + kTail);
    EXPECT_FALSE(data_->GetInc(8));
    EXPECT_TRUE(data_->GetInc(3));
    // In "2: 1 x 2" the second 2 comes after the bad 'x', so it is passed over and character 2
    // keeps weight 1.
    EXPECT_EQ(Weight(2), 1.0f);
    EXPECT_EQ(Type(5), 0);
  }
}

// A reversed range a-b gives no character, and its first number a is
// still an entry of the list.
TEST_F(Assumptions, ReversedRangeKeepsItsFirstNumber) {
  std::string out = Read("TYPESET * T = ord: 4-2;\nWTSET * W = 2: 5-4;\nEXSET * X = 3-1;\nEND;\n");
  EXPECT_EQ(out, std::string(kHead) +
                     "\t\tCharacter Types\n\t\t\tord:\t4-2 \n\t\t*** Range 4-2 in the ord list is "
                     "reversed; only character 4 changed\n\n"
                     "\t\tCharacter Weights\n\t\t\t2:\t5-4 \n\t\t*** Range 5-4 in the weight "
                     "list is reversed; only character 5 changed\n\n"
                     "\t\tCharacters excluded from analysis:\t3-1 \n\t\t*** Range 3-1 in the "
                     "exclusion list is reversed; only character 3 changed\n\n" +
                     kTail);
  // Character 4 has three states, so the sweep of two-state characters leaves it ordered.
  EXPECT_EQ(Type(4), 1);
  EXPECT_EQ(Type(3), 0);
  EXPECT_EQ(Weight(5), 2.0f);
  EXPECT_EQ(Weight(4), 1.0f);
  EXPECT_FALSE(data_->GetInc(3));
  EXPECT_TRUE(data_->GetInc(1));
  EXPECT_TRUE(data_->GetInc(2));
}

// The layouts Mesquite writes: a "(CHARACTERS = name)" clause before the
// '=', '*' apart from the set name, blanks around the '-' of a range. Each
// set gives what its plain form gives.
TEST_F(Assumptions, MesquiteLayoutReadsAsThePlainOne) {
  const struct {
    const char* mesquite;
    const char* plain;
  } cases[] = {
      {"TYPESET * UNTITLED  (CHARACTERS = Morph)  =  ord: 4, unord: 1-3 5, strat: 6;",
       "TYPESET * UNTITLED = ord: 4, unord: 1-3 5, strat: 6;"},
      {"WTSET * UNTITLED (CHARACTERS = 'Character Matrix') = 2: 1 - 3, 0.5: 7;",
       "WTSET * UNTITLED = 2: 1-3, 0.5: 7;"},
      {"EXSET * UNTITLED (CHARACTERS = Morph) = 3 - 5 7;", "EXSET * UNTITLED = 3-5 7;"},
      {"EXSET * UNTITLED = 2 -4;", "EXSET * UNTITLED = 2-4;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mesquite);
    // The plain form is read first and its values copied out, because the second Read replaces the
    // data they came from. The copies count from 0, hence j - 1 below.
    const std::string plain_out = Read(std::string(c.plain) + "\nEND;\n");
    std::vector<int> types;
    std::vector<float> weights;
    std::vector<bool> included;
    for (int j = 1; j <= 8; j++) {
      types.push_back(Type(j));
      weights.push_back(Weight(j));
      included.push_back(data_->GetInc(j));
    }
    EXPECT_EQ(Read(std::string(c.mesquite) + "\nEND;\n"), plain_out);
    for (int j = 1; j <= 8; j++) {
      EXPECT_EQ(Type(j), types[j - 1]) << j;
      EXPECT_EQ(Weight(j), weights[j - 1]) << j;
      EXPECT_EQ(data_->GetInc(j), included[j - 1]) << j;
    }
  }
}

// ENDBLOCK; closes the block as END; does: what follows is not read as
// part of it.
TEST_F(Assumptions, EndBlockClosesTheBlock) {
  std::string out = Read("EXSET * X = 2;\nENDBLOCK;\nBEGIN MORVAKINE; EXSET * Y = 3; END;\n");
  EXPECT_EQ(out, std::string(kHead) + "\t\tCharacters excluded from analysis:\t2 \n" + kTail);
  // Character 3 would be excluded if the reader ran on into the next block.
  EXPECT_TRUE(data_->GetInc(3));
  EXPECT_EQ(file_->Rest(), "\nBEGIN MORVAKINE; EXSET * Y = 3; END;\n");
}

TEST_F(Assumptions, EndOfFileBeforeEnd) {
  std::string out = Read("TYPESET * T = ord: 4, strat: 6;\n");
  EXPECT_EQ(out, std::string(kHead) +
                     "\t\tCharacter Types\n\t\t\tord:\t4 \n\t\t\tstrat:\t6 \n"
                     "\n\t*** ASSUMPTIONS block: end of file before END; - block ends here\n" +
                     kTail);
  // Sets read before the file ran out stay in force, and the stratigraphic ranges are still made:
  // taxon C starts at interval 2.
  EXPECT_EQ(Type(4), 1);
  EXPECT_EQ(*data_->GetFInt(3), 2);
}

// Stands outside the fixture, whose Read always loads a matrix first. With an empty DATA the
// reader stops after the warning, without the usual closing line.
TEST(AssumptionsBeforeMatrix, BlockSkipped) {
  NexusFile f("TYPESET * T = ord: 4;\nEND;\n");
  DATA d;
  CoutCapture out;
  GetAssumptionsBlock(f.in(), &d);
  EXPECT_EQ(out.Text(),
            "\tReading Assumptions Block...\n"
            "\t*** ASSUMPTIONS block before any matrix; block skipped\n");
  EXPECT_FALSE(d.has_strat);
}

}  // namespace
