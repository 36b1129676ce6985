// Settings, start trees and outgroup of the search object.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DriverTestAccess.h"
#include "SwapTestUtil.h"
#include "tests/support/CoutCapture.h"
#include "tree/TreeStore.h"

using swaptest::MakeData;
using swaptest::ParseTree;
using A = DriverTestAccess;

using testsupport::Captured;

TEST(SearchSettings, DefaultsOfANewSearch) {
  int n = 4;
  HeuristicSearchClass s(&n);
  EXPECT_EQ(A::max_trees(s), 1001);
  EXPECT_EQ(*s.GetMaxTrees(), 1001);
  EXPECT_EQ(A::channel(s), 0);
  EXPECT_EQ(A::search_reps(s), 10);
  EXPECT_TRUE(A::anc_search_type(s));
  EXPECT_EQ(A::anc_search_reps(s), 1);
  EXPECT_TRUE(A::max_savings_method(s));
  EXPECT_FALSE(s.outgroup_set);
  EXPECT_FALSE(A::single_outgroup(s));
  EXPECT_EQ(A::n_start_trees(s), 0);
  EXPECT_EQ(A::start_trees(s), nullptr);
  for (int i = 0; i < 2 * n; i++) EXPECT_FALSE(s.GetOutgroup(i));
}

// Values that would leave the working storage too small are adjusted with a
// warning; ordinary values are taken silently.
TEST(SearchSettings, CountSettingsAreMadeSafe) {
  struct Case {
    const char* what;
    int value;
    int expected;
    bool warns;
  };
  const std::vector<Case> cases = {
      {"MAXTREES", 1, 2, true},       {"MAXTREES", 0, 2, true},
      {"MAXTREES", -7, 2, true},      {"MAXTREES", 2, 2, false},
      {"MAXTREES", 50, 50, false},    {"MAXTREES", 2147483647, 500000000, true},
      {"CHANNEL", -1, 0, true},       {"CHANNEL", 0, 0, false},
      {"CHANNEL", 3000, 3000, false}, {"SEARCHREPS", -3, 0, true},
      {"SEARCHREPS", 0, 0, false},    {"ANCREPS", -2, 0, true},
      {"ANCREPS", 5, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.value));
    int n = 4;
    HeuristicSearchClass s(&n);
    const std::string what = c.what;
    int got = -99;
    const std::string out = Captured([&] {
      if (what == "MAXTREES") {
        s.SetMaxTrees(c.value);
        got = A::max_trees(s);
      } else if (what == "CHANNEL") {
        s.SetChannel(c.value);
        got = A::channel(s);
      } else if (what == "SEARCHREPS") {
        s.SetSearchReps(c.value);
        got = A::search_reps(s);
      } else {
        s.SetAncSearchReps(c.value);
        got = A::anc_search_reps(s);
      }
    });
    EXPECT_EQ(got, c.expected);
    if (c.warns) {
      EXPECT_NE(out.find("***"), std::string::npos);
      EXPECT_NE(out.find(what), std::string::npos);
    } else {
      EXPECT_EQ(out, "");
    }
  }
}

TEST(SearchSettings, StartTreesSetTheReplicatesAndAreCopies) {
  int n = 4;
  HeuristicSearchClass s(&n);
  NODE** list = nullptr;
  int count = 2;
  list = AllocateTreeList(&count, &n);
  swaptest::BuildTree(list[1], n, "((1,2),(3,4))");
  swaptest::BuildTree(list[2], n, "(1,(2,(3,4)))");
  s.SetStartTrees(list, &count);
  EXPECT_EQ(A::search_reps(s), 2);
  EXPECT_EQ(A::n_start_trees(s), 2);
  FreeTreeList(list, &count);  // the search keeps its own copies
  EXPECT_EQ(swaptest::Describe(A::start_trees(s)[1], n), "((1,2),(3,4))");
  EXPECT_EQ(swaptest::Describe(A::start_trees(s)[2], n), "(1,(2,(3,4)))");

  // A second setting replaces the list; none given means no replicates.
  int zero = 0;
  s.SetStartTrees(nullptr, &zero);
  EXPECT_EQ(A::search_reps(s), 0);
  EXPECT_EQ(A::n_start_trees(s), 0);
}

TEST(SearchOutgroup, NamingATaxonTwiceLeavesOneOutgroupTaxon) {
  auto data = MakeData({"01", "01", "10", "10"});
  HeuristicSearchClass s(data->GetNTaxa());
  s.SetOutgroup(3, true);
  s.outgroup_set = true;
  s.SetOutgroup(3, true);
  s.outgroup_set = true;
  const std::string out = Captured([&] { s.initializeOutgroup(data.get()); });
  EXPECT_TRUE(A::single_outgroup(s));
  EXPECT_EQ(A::root_taxon(s), 3);
  EXPECT_EQ(out, "\tOutgroup is:\tTaxon_3 \n");
}

TEST(SearchOutgroup, OutOfRangeTaxaAreIgnored) {
  int n = 3;
  HeuristicSearchClass s(&n);
  s.SetOutgroup(-1, true);
  s.SetOutgroup(6, true);
  s.SetOutgroup(1000, true);
  EXPECT_FALSE(s.GetOutgroup(-1));
  EXPECT_FALSE(s.GetOutgroup(6));
  EXPECT_FALSE(s.GetOutgroup(1000));
  for (int i = 0; i < 2 * n; i++) EXPECT_FALSE(s.GetOutgroup(i));
}

// Outgroup {1, 2} among five taxa: a rooting is admissible when one side of
// the root holds outgroup taxa only.
TEST(SearchOutgroup, AdmissibleRootingsWithATwoTaxonOutgroup) {
  int n = 5;
  struct Case {
    const char* tree;
    bool admissible;
  };
  const std::vector<Case> cases = {
      {"((1,2),(3,(4,5)))", true},   // the outgroup clade against the rest
      {"(1,(2,(3,(4,5))))", true},   // a single outgroup tip on one side
      {"(2,((1,3),(4,5)))", true},   // likewise, the other tip
      {"((4,5),(3,(1,2)))", false},  // rooted inside the ingroup
      {"(3,((1,2),(4,5)))", false},  // an ingroup tip alone on one side
      {"((1,3),(2,(4,5)))", false},  // the outgroup split across both sides
  };
  HeuristicSearchClass s(&n);
  s.SetOutgroup(1, true);
  s.SetOutgroup(2, true);
  s.outgroup_set = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tree);
    auto t = ParseTree(n, c.tree);
    EXPECT_EQ(A::Admissible(s, t.get()), c.admissible);
  }
  // Without an outgroup every rooting is admissible.
  HeuristicSearchClass none(&n);
  for (const Case& c : cases) {
    auto t = ParseTree(n, c.tree);
    EXPECT_TRUE(A::Admissible(none, t.get()));
  }
}

TEST(SearchOutgroup, InternalMarksFollowTheClades) {
  int n = 5;
  HeuristicSearchClass s(&n);
  s.SetOutgroup(1, true);
  s.SetOutgroup(2, true);
  s.SetOutgroup(3, true);
  // Slots: 6 root, 7 = ((1,2),3), 8 = (1,2), 9 = (4,5).
  auto t = ParseTree(n, "(((1,2),3),(4,5))");
  s.MakeOutgroupFromTree(t.root());
  EXPECT_FALSE(s.GetOutgroup(6));
  EXPECT_TRUE(s.GetOutgroup(7));
  EXPECT_TRUE(s.GetOutgroup(8));
  EXPECT_FALSE(s.GetOutgroup(9));
  // A call on a tip changes nothing and is safe.
  s.MakeOutgroupFromTree(&t.get()[4]);
  EXPECT_FALSE(s.GetOutgroup(4));
}

// The rooting taxon for each combination of outgroup and stratigraphic data.
// Least strat states: taxon 1 at 0, 2 at 3, 3 at 1, 4 at 1, 5 at 2.
TEST(SearchOutgroup, RootTaxonChoice) {
  struct Case {
    const char* what;
    bool strat;
    std::vector<int> outgroup;
    int root;
    const char* report;
  };
  const std::vector<Case> cases = {
      {"no outgroup, no strata", false, {}, 1, "\tNo outgroup specified\n"},
      {"no outgroup, strata: the oldest taxon", true, {}, 1, "\tNo outgroup specified\n"},
      {"single outgroup taxon, strata", true, {5}, 5, "\tOutgroup is:\tTaxon_5 \n"},
      {"two outgroup taxa, no strata: the first",
       false,
       {4, 2},
       2,
       "\tOutgroup is:\tTaxon_2 Taxon_4 \n"},
      {"outgroup and strata: oldest outgroup taxon, not taxon 1",
       true,
       {2, 5},
       5,
       "\tOutgroup is:\tTaxon_2 Taxon_5 \n"},
      {"equally old outgroup taxa: the lower number",
       true,
       {4, 3, 5},
       3,
       "\tOutgroup is:\tTaxon_3 Taxon_4 Taxon_5 \n"},
  };
  const std::vector<std::pair<int, int>> ranges = {{0, 0}, {3, 4}, {1, 2}, {1, 1}, {2, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto data = MakeData({"0", "1", "0", "1", "1"}, {},
                         c.strat ? ranges : std::vector<std::pair<int, int>>{});
    ASSERT_EQ(data->has_strat, c.strat);
    HeuristicSearchClass s(data->GetNTaxa());
    for (int t : c.outgroup) {
      s.SetOutgroup(t, true);
      s.outgroup_set = true;
    }
    const std::string out = Captured([&] { s.initializeOutgroup(data.get()); });
    EXPECT_EQ(A::root_taxon(s), c.root);
    EXPECT_EQ(A::single_outgroup(s), c.outgroup.size() == 1);
    EXPECT_EQ(out, c.report);
  }

  // Without an outgroup the oldest taxon of all roots the trees, ties to the
  // lower number.
  auto data = MakeData({"0", "1", "0", "1"}, {}, {{2, 2}, {1, 3}, {1, 1}, {4, 4}});
  HeuristicSearchClass s(data->GetNTaxa());
  Captured([&] { s.initializeOutgroup(data.get()); });
  EXPECT_EQ(A::root_taxon(s), 2);
}
