#include <gtest/gtest.h>

#include <string>

#include "output/RunProvenance.h"
#include "util/ProgramVersion.h"

namespace {

// The record of a run, whatever the names in it, is one NEXUS comment on
// the line after #NEXUS: the bracket that opens it is the only one, and the
// one that closes it ends its last line.
TEST(RunProvenance, RecordIsOneNexusCommentWhateverTheNames) {
  const struct {
    const char* input;
    const char* settings;
  } cases[] = {
      {"plain.nex", "MAXTREES=100; SEARCHREPS=5"},
      {"runs[2]/data].nex", "OUTGROUP 'a[1]' 'b]'"},
      {"O'Brien [2019].nex", "OUTGROUP 'O''Brien'"},
      {"[[deep]]", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    RunProvenance p;
    p.input = c.input;
    p.seed = "SEED=7";
    p.settings = c.settings;
    p.outcome =
        "Search stopped early at the time limit with 2 of 5 replicates complete: the "
        "best trees found so far.";
    const std::string comment = ProvenanceNexusComment(p);
    ASSERT_GE(comment.size(), 3u);
    EXPECT_EQ(comment.find('['), 0u) << comment;
    EXPECT_EQ(comment.find(']'), comment.size() - 2) << comment;
    EXPECT_EQ(comment.back(), '\n');
    EXPECT_EQ(comment.rfind(std::string("[MorvaKine ") + kProgramVersion + "\n data file: ", 0), 0u)
        << comment;
    EXPECT_NE(comment.find("\n SEED=7\n"), std::string::npos) << comment;
    EXPECT_NE(comment.find("\n Search stopped early at the time limit with 2 of 5"),
              std::string::npos)
        << comment;
    // The plain text keeps the names as they are.
    EXPECT_NE(ProvenanceText(p).find(std::string("data file: ") + c.input + "\n"),
              std::string::npos);
  }
  // No data file named, no record.
  EXPECT_EQ(ProvenanceNexusComment(RunProvenance()), "");
  EXPECT_EQ(ProvenanceText(RunProvenance()), "");
}

TEST(RunProvenance, DebtCommentGivesTheThreeDebts) {
  EXPECT_EQ(TreeDebtComment(29, 24, 5), "[debt 29: morph 24, strat 5]");
  EXPECT_EQ(TreeDebtComment(7.5f, 6, 1.5f), "[debt 7.5: morph 6, strat 1.5]");
}

}  // namespace
