/*
 * Compares the text reports of DATA with exact expected strings and checks the bootstrap tables it
 * draws. Small matrices are read with ReadRows, sometimes altered through setters, and each report
 * is captured as it prints. Rows are numbered from 1 for taxa, followed by internal nodes, with
 * row 0 as a summary. The bootstrap checks hold for any draw, because the input rows and columns
 * identify their own source.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <iomanip>
#include <sstream>
#include <string>

#include "DataTestUtil.h"
#include "data/DATA.h"

using datatest::Captured;
using datatest::ReadResult;
using datatest::ReadRows;

namespace {

// Both fields are right-aligned, and setw affects just the next item, so it is given twice.
std::string Heading(int row, const std::string& name) {
  std::ostringstream s;
  s << std::setw(3) << row << " " << std::setw(20) << name;
  return s.str();
}

}  // namespace

TEST(MatrixReports, PrintMatrixRendersCells) {
  DATA d;
  // The twelve cells of Alpha include a gap, which prints as "?" like a missing cell. Beta has one
  // cell and its other eleven read as missing. A blank follows the tenth character.
  ReadResult r = ReadRows(d, 2, 12, "Alpha (01){12}B?-0123456\nBeta 0\n");
  ASSERT_FALSE(r.aborted) << r.out;
  d.taxon_labels[2][0] = '\0';  // a row without a label
  EXPECT_EQ(Captured([&] { d.PrintMatrix(); }), Heading(1, "Alpha") + "\t(01){12}B??01234 56\n" +
                                                    Heading(2, "Taxon 2") + "\t0????????? ??\n");
}

TEST(MatrixReports, PrintFullMatrixAndSingleChr) {
  DATA d;
  ReadResult r = ReadRows(d, 2, 3, "a (02)1?\nb {01}2(1)\n");
  ASSERT_FALSE(r.aborted) << r.out;
  // An internal row: an empty polymorphic cell shows "?" inside the brackets.
  d.SetPolymorph(3, 1, true);
  EXPECT_EQ(Captured([&] { d.PrintFullMatrix(); }), Heading(1, "a") + " (0 2 )1?\n" +
                                                        Heading(2, "b") + " {0 1 }2(1)\n" +
                                                        Heading(3, "Node 3") + " (?)??\n");
  EXPECT_EQ(Captured([&] { d.PrintSingleChr(3); }),
            Heading(1, "a") + " ?\n" + Heading(2, "b") + " (1)\n" + Heading(3, "Node 3") + " ?\n");
}

TEST(MatrixReports, OneLineAndPerRowReports) {
  DATA d;
  ReadResult r = ReadRows(d, 2, 11, "a (01)1234567890\nb 0\n");
  ASSERT_FALSE(r.aborted) << r.out;
  d.ExcludeChr(2);
  d.MakeInfChrs();
  std::ostringstream inc, ns, inf;
  inc << "Inclusion" << std::setw(20) << 1 << "011111111 1\n";
  // The count is the highest state plus one, so character 2, with state 1 alone, has 2 states.
  // Character 10 holds state 9 and prints the two digits "10"; character 11 holds state 0 and
  // prints 1.
  ns << "NStates" << std::setw(23) << 2 << "2345678910 1\n";
  inf << "InfChr" << std::setw(23) << 1 << "000000000 0\n";
  EXPECT_EQ(Captured([&] { d.PrintInclusion(); }), inc.str());
  EXPECT_EQ(Captured([&] { d.PrintNStates(); }), ns.str());
  EXPECT_EQ(Captured([&] { d.PrintInfChr(); }), inf.str());

  std::string poly = Captured([&] { d.PrintPolymorph(); });
  EXPECT_EQ(poly, "Polymorph:\n" + Heading(0, "Summary") + " 1000000000 0\n" + Heading(1, "a") +
                      " 1000000000 0\n" + Heading(2, "b") + " 0000000000 0\n" +
                      Heading(3, "Node 3") + " 0000000000 0\n\n");
  std::string counts = Captured([&] { d.PrintNStatesPerTaxon(); });
  EXPECT_EQ(counts, "NStatesPerTaxon:\n" + Heading(0, "Row 0") + " 0000000000 0\n" +
                        Heading(1, "a") + " 2111111111 1\n" + Heading(2, "b") + " 1000000000 0\n" +
                        Heading(3, "Node 3") + " 0000000000 0\n\n");
}

TEST(MatrixReports, BootstrapsDrawWholeRowsAndColumns) {
  DATA d;
  ReadResult r = ReadRows(d, 3, 4, "a 0000\nb 1111\nc 2222\n");
  ASSERT_FALSE(r.aborted) << r.out;
  std::srand(7);
  d.BootstrapMatrixByTaxa();
  unsigned long long** first = d.PassBootMatrix();
  ASSERT_NE(first, nullptr);
  for (int i = 1; i <= 3; i++) {
    // Each source row repeats one state, giving cells of 1, 2 or 4. A drawn row that mixed taxa
    // would hold unequal cells.
    unsigned long long cell = first[i][1];
    EXPECT_TRUE(cell == 1 || cell == 2 || cell == 4);
    for (int j = 2; j <= 4; j++) EXPECT_EQ(first[i][j], cell) << i;
  }
  d.BootstrapMatrixByTaxa();
  // A second draw refills the same table, so a pointer taken earlier stays usable.
  EXPECT_EQ(d.PassBootMatrix(), first);

  DATA e;
  ReadRows(e, 2, 5, "a 01234\nb 56789\n");
  std::srand(11);
  e.BootstrapMatrixByChrs();
  unsigned long long** boot = e.PassBootMatrix();
  for (int j = 1; j <= 5; j++) {
    // Column c + 1 of row a holds state c, so the bit position names the source column. A cell of
    // 8 gives c = 3, and row b must then match column 4, state 8.
    int c = __builtin_ctzll(boot[1][j]);
    ASSERT_GE(c, 0);
    ASSERT_LE(c, 4);
    EXPECT_EQ(boot[2][j], *e.GetMatrix(2, c + 1)) << j;
  }
}
