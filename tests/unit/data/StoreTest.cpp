/*
 * Checks how DATA allocates, sizes, writes and frees its tables. The tests rely on one layout: row
 * 0 summarises, rows 1 to ntaxa hold the taxa, internal nodes follow, and characters count from 1.
 * Counts have to be set before AllocateMatrix, either through the two-count constructor or by
 * SetNTaxa and SetNChrs. Messages are compared as exact text, so rewording or reordering them
 * breaks these tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "DataTestUtil.h"
#include "data/DATA.h"
#include "util/RunAbort.h"

using datatest::Captured;

TEST(DataStore, FreshObjectHasNoCountsAndNoMarks) {
  DATA d;
  EXPECT_EQ(*d.GetNTaxa(), 0);
  EXPECT_EQ(*d.GetNChrs(), 0);
  EXPECT_FALSE(d.has_polymorph);
  EXPECT_FALSE(d.has_strat);
  EXPECT_EQ(d.PassMatrix(), nullptr);
  // Starts true so that the false checked below can only come from the call.
  bool mark = true;
  std::string out = Captured([&] { mark = d.GetPolymorph(1, 1); });
  EXPECT_FALSE(mark);
  EXPECT_EQ(out, "\n\n***\tPolymorphic matrix has not yet beend constructed\n");
}

TEST(DataStore, AllocateMatrixMakesClearedTablesWithDefaults) {
  DATA d(3, 4);
  unsigned long long** m = d.PassMatrix();
  ASSERT_NE(m, nullptr);
  // Three taxa give 2 * 3 = 6 rows: the summary row 0, taxa 1-3 and internal nodes 4-5. Four
  // characters give 5 columns because column 0 exists too.
  for (int r = 0; r < 6; r++) {
    for (int c = 0; c < 5; c++) {
      EXPECT_EQ(m[r][c], 0ULL) << r << "," << c;
      EXPECT_FALSE(d.GetPolymorph(r, c)) << r << "," << c;
    }
  }
  for (int c = 0; c <= 4; c++) {
    EXPECT_EQ(*d.GetChrWeight(c), 1.0f);
    EXPECT_EQ(*d.GetChrType(c), 0);
  }
  for (int c = 1; c <= 4; c++) EXPECT_TRUE(d.GetInc(c));
  ASSERT_NE(d.taxon_labels, nullptr);
}

TEST(DataStore, AllocateMatrixReportsMissingCounts) {
  struct Case {
    int ntaxa, nchrs;
    std::string out;
    bool matrix, labels;
  };
  const std::string no_chrs = "\n\n***\tCan't allocate matrix without nchrs\n";
  const std::string no_taxa = "\n\n***\tCan't allocate matrix without ntaxa\n";
  const std::string no_labels = "\n\n***\tCan't allocate taxon labels without ntaxa\n";
  const std::string no_type = "\n\n***\tCan't allocate type array without nchrs\n";
  const std::string no_weight = "\n\n***\tCan't allocate weight array without nchrs\n";
  const std::string no_inc = "\n\n***\tCan't allocate inclusion array without nchrs\n";
  // The expected text also fixes the order of the checks: matrix, labels, types, weights,
  // inclusion. With both counts zero the matrix step names only nchrs, so that count is tested
  // first. Labels depend on ntaxa alone, which is why the 3 by 0 case still gets them.
  const Case cases[] = {
      {3, 0, no_chrs + no_type + no_weight + no_inc, false, true},
      {0, 4, no_taxa + no_labels, false, false},
      {0, 0, no_chrs + no_labels + no_type + no_weight + no_inc, false, false},
  };
  for (const Case& c : cases) {
    DATA d;
    d.SetNTaxa(c.ntaxa);
    d.SetNChrs(c.nchrs);
    EXPECT_EQ(Captured([&] { d.AllocateMatrix(); }), c.out) << c.ntaxa << " " << c.nchrs;
    EXPECT_EQ(d.PassMatrix() != nullptr, c.matrix);
    EXPECT_EQ(d.taxon_labels != nullptr, c.labels);
    if (c.nchrs > 0) {
      // The per-character arrays are still made.
      EXPECT_EQ(*d.GetChrWeight(c.nchrs), 1.0f);
      EXPECT_TRUE(d.GetInc(c.nchrs));
    }
  }
}

TEST(DataStore, CountsThatCannotBeHeldEndTheRun) {
  // Just over the readers' limits, far over them, and within them but
  // beyond the byte limit.
  const int cases[][2] = {{-1, 3},      {3, -2},       {100001, 1},     {2, 1000001},
                          {2000000, 1}, {2, 20000000}, {100000, 100000}};
  for (const auto& c : cases) {
    DATA d;
    d.SetNTaxa(c[0]);
    d.SetNChrs(c[1]);
    const datatest::Outcome r = datatest::RunCaptured([&] { d.AllocateMatrix(); });
    const std::string& out = r.out;
    EXPECT_TRUE(r.aborted) << c[0] << " " << c[1];
    EXPECT_EQ(r.status, 1) << c[0] << " " << c[1];
    EXPECT_NE(out.find("***\tCan't allocate matrix for " + std::to_string(c[0]) + " taxa"),
              std::string::npos)
        << out;
    // The object outlives the aborted call and is destroyed at the end of this iteration, so no
    // half-made matrix may remain in it.
    EXPECT_EQ(d.PassMatrix(), nullptr);
  }
  // The two-count constructor refuses them too, without leaking its holders.
  EXPECT_TRUE(datatest::RunCaptured([] { DATA(-5, 2); }).aborted);
}

TEST(DataStore, ArraysAreFreedWithTheirOwnSizes) {
  // Changing the counts after allocation, or allocating twice, must neither
  // leak nor free out of bounds (the sanitizer build checks both).
  {
    // The check here is the destructor at the closing brace: the tables were made for 3 by 4,
    // while the counts now say 40 by 0.
    DATA d(3, 4);
    d.SetNTaxa(40);
    d.SetNChrs(0);
  }
  {
    DATA d(3, 4);
    d.SetNTaxa(1);
  }
  {
    DATA d(3, 4);
    d.SetNTaxa(5);
    d.SetNChrs(6);
    d.AllocateMatrix();
    d.MakeNStates();
    // Character 6 exists only in the second allocation, and a column without any states still
    // counts as having one.
    EXPECT_EQ(*d.GetNStates(6), 1);
    d.BootstrapMatrixByTaxa();
    d.SetNTaxa(2);
  }
}

TEST(DataStore, SettersAndGettersShareStorage) {
  DATA d(2, 3);
  d.SetMatrix(3, 2, 0x5ULL);
  EXPECT_EQ(*d.GetMatrix(3, 2), 0x5ULL);
  EXPECT_EQ(d.PassMatrix()[3][2], 0x5ULL);
  d.SetChrType(3, 1);
  EXPECT_EQ(*d.GetChrType(3), 1);
  d.SetChrWeight(2, 2.5f);
  EXPECT_EQ(*d.GetChrWeight(2), 2.5f);
  d.ExcludeChr(1);
  EXPECT_FALSE(d.GetInc(1));
  d.IncludeChr(1);
  EXPECT_TRUE(d.GetInc(1));
  d.SetStratChr(3);
  EXPECT_EQ(d.GetStratChr(), 3);
  d.SetDNA(true);
  EXPECT_TRUE(d.IsDNA());
  // MakeNStates derives the counts from the taxon rows, so it has to run before the override; run
  // afterwards, it would replace the 7 with 1.
  d.MakeNStates();
  d.SetNStates(2, 7);
  EXPECT_EQ(*d.GetNStates(2), 7);
  // The taxon rows are empty, so no character varies and the true read back must come from
  // SetInfChr.
  d.MakeInfChrs();
  d.SetInfChr(1, true);
  EXPECT_TRUE(d.GetInfChr(1));
  d.DefaultTaxonLabels();
  EXPECT_STREQ(d.taxon_labels[1], "Taxon_1");
  EXPECT_STREQ(d.taxon_labels[2], "Taxon_2");
}

// Row 0 of a column is true while at least one taxon row in it is marked, and has_polymorph is
// true while at least one column has such a summary. Clearing a mark therefore has to look at the
// other taxa, then at the other characters.
TEST(DataStore, SetPolymorphKeepsSummaryAndFlagTrue) {
  // 2 taxa (rows 1-2), internal row 3; characters 1 and 2 morphological,
  // character 3 stratigraphic.
  DATA d(2, 3);
  d.SetChrType(3, 4);

  // Internal-node marks never touch the summary row or the flag.
  d.SetPolymorph(3, 1, true);
  EXPECT_TRUE(d.GetPolymorph(3, 1));
  EXPECT_FALSE(d.GetPolymorph(0, 1));
  EXPECT_FALSE(d.has_polymorph);
  d.SetPolymorph(3, 1, false);
  EXPECT_FALSE(d.has_polymorph);

  // A stratigraphic column keeps no marks at all.
  d.SetPolymorph(1, 3, true);
  for (int r = 0; r < 4; r++) EXPECT_FALSE(d.GetPolymorph(r, 3)) << r;
  EXPECT_FALSE(d.has_polymorph);

  d.SetPolymorph(1, 1, true);
  d.SetPolymorph(2, 1, true);
  d.SetPolymorph(2, 2, true);
  EXPECT_TRUE(d.GetPolymorph(0, 1));
  EXPECT_TRUE(d.has_polymorph);
  // Clearing one of two marked taxa keeps the summary.
  d.SetPolymorph(1, 1, false);
  EXPECT_TRUE(d.GetPolymorph(0, 1));
  // Clearing the last one clears it; character 2 still holds the flag.
  d.SetPolymorph(2, 1, false);
  EXPECT_FALSE(d.GetPolymorph(0, 1));
  EXPECT_TRUE(d.has_polymorph);
  d.SetPolymorph(2, 2, false);
  EXPECT_FALSE(d.GetPolymorph(0, 2));
  EXPECT_FALSE(d.has_polymorph);
}
