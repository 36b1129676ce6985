/*
 * Pins down how GetMORVAKINEBlock turns the text of a block into settings on a
 * HeuristicSearchClass object and into lines on standard output. The fixture loads a text into a
 * string stream, runs the reader while CoutCapture collects the output, and returns that output
 * for comparison. Read works on one search object, so settings carry over between its calls within
 * a test; the tests that compare the exact echo of a table of blocks build a fresh object per row
 * instead. The start tree tests also depend on the globals usertrees and n_starttrees, which
 * GetTREESBlock fills and which must be empty again when a test ends.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "nexus/BlockReaders.h"
#include "nexus/UserTrees.h"
#include "search/HeuristicSearchClass.h"
#include "tests/unit/run/RunTestUtil.h"

using runtest::MakeData;
using testsupport::CoutCapture;

namespace {

// A fresh search object over three labelled taxa and the reader's output
// for a block text (what follows "BEGIN MORVAKINE;").
class MorvakineBlock : public ::testing::Test {
 protected:
  MorvakineBlock() : data_(MakeData({"taxA", "taxB", "taxC"})), search_(data_->GetNTaxa()) {}

  std::string Read(const std::string& text) { return ReadInto(search_, text); }
  // The same into another search object.
  std::string ReadInto(HeuristicSearchClass& search, const std::string& text) {
    // The stream is reused, and str() does not reset its state: without clear(), an end-of-file
    // flag left by the previous text would make the next read fail at once.
    in_.clear();
    in_.str(text);
    CoutCapture out;
    // True is expected for faulty and truncated blocks too, since the tests of bad values and of a
    // missing END; come through here. Such faults show up in the printed text, not in the return
    // value.
    EXPECT_TRUE(GetMORVAKINEBlock(in_, data_.get(), &search));
    return out.Text();
  }

  // Must stay declared before search_: members are initialised in declaration order, and search_
  // takes its taxa count from data_.
  std::unique_ptr<DATA> data_;
  HeuristicSearchClass search_;
  std::istringstream in_;
};

// The exact tests build their expected text as kBegin, the echo, then kEnd, so a stray or missing
// line between the two fails them.
const std::string kBegin = "\tReading MORVAKINE Block...\n";
const std::string kEnd = "\tMORVAKINE Block Read.\n";

// The echo of each command, in the order written; commands in other
// spellings, and letter values that select nothing, print nothing.
TEST_F(MorvakineBlock, CommandsAndTheirEcho) {
  struct Case {
    const char* block;
    const char* echo;
  };
  // Number commands allow white space around '=', as in "maxt = 7" or a line break before the 3.
  // Letter values do not: "Debt= s" adds no line, and the two ANCTYPE spellings give one echo
  // between them. An unknown letter is silent for AncT but draws a notice for SWAP. "End;" does
  // not close the block, so the MAXT=6 after it still counts, whereas "END;" and "end;" do close
  // it.
  const std::vector<Case> cases = {
      {"MAXTREES=500; SEARCHREPS=20; END;",
       "\t\tMaximum Number of Trees set to 500\n\t\tBranch Swapping Reps set to 20\n"},
      {"maxt = 7; Maxtrees=9; sear=\n3; end;",
       "\t\tMaximum Number of Trees set to 7\n\t\tBranch Swapping Reps set to 3\n"},
      {"AncReps=4; Ancreps=5; ancr=6; END;",
       "\t\tAncestral Search Reps set to 4\n\t\tAncestral Search Reps set to 6\n"},
      {"ANCTYPE=exhaustive; ANCTYPE = exhaustive; anct=H; AncT=x; END;",
       "\t\tAncestral Search Type set to exhaustive\n\t\tAncestral Search Type set to heuristic\n"},
      {"DEBT=Heuristic; debt=strat; Debt= s; END;",
       "\t\tDebt Ceiling set to be estimated heuristically\n"
       "\t\tDebt Ceiling set to stratigraphic debt only\n"},
      {"SWAP=TBR; swap=spr; Swap=x; END;",
       "\t\tBranch swapping set to TBR\n\t\tBranch swapping set to SPR\n"
       "\t\t***\tSWAP takes TBR or SPR; the usual swap is kept\n"},
      {"HITS=3; hits=0; END;",
       "\t\tSearch stops once 3 replicates find the best debt\n"
       "\t\t***\tHITS must be at least 1; 0 is ignored\n"},
      {"RATCHET=10; ratc=-1; END;",
       "\t\tRatchet iterations after each replicate set to 10\n"
       "\t\t***\tRATCHET cannot be negative; -1 is ignored\n"},
      {"FUSE; END;", "\t\tTree fusing after each replicate from the second on\n"},
      {"CHANNEL=5; END;", "\t\tChanneled Search Selected - channel set to 5 trees\n"},
      {"SEED=42; seed=7; Seed = 1234567; END;",
       "\t\tRandom number seed set to 42\n\t\tRandom number seed set to 7\n"
       "\t\tRandom number seed set to 1234567\n"},
      {"STARTTREES; END;", "\t\tSetting trees in TREES block as start trees for analysis\n"},
      {"MAXT=5; End; MAXT=6; END;",
       "\t\tMaximum Number of Trees set to 5\n\t\tMaximum Number of Trees set to 6\n"},
      {"[no settings] END;", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    // A new object per row keeps the settings of one block from affecting the next.
    HeuristicSearchClass fresh(data_->GetNTaxa());
    EXPECT_EQ(ReadInto(fresh, c.block), kBegin + c.echo + kEnd);
  }
}

TEST_F(MorvakineBlock, NumberValuesReachTheSearchObject) {
  Read("MAXTREES=500; CHAN=9; END;");
  EXPECT_EQ(*search_.GetMaxTrees(), 500);
  EXPECT_EQ(*search_.GetChannel(), 9);
  // Ends at 8: maxt is read after MaxT and the later value wins, Maxtrees=9 is not a recognised
  // spelling, and "End;" lets the reader go on to maxt=8.
  Read("MaxT=7; Maxtrees=9; End; maxt=8; END;");
  EXPECT_EQ(*search_.GetMaxTrees(), 8);
  // No SWAP command has been read yet, so this checks the default. It has to come before the SWAP
  // reads below, which change the same object.
  EXPECT_EQ(search_.GetSwapMoves(), HeuristicSearchClass::SwapMoves::kRerooting);
  Read("SWAP=TBR; END;");
  EXPECT_EQ(search_.GetSwapMoves(), HeuristicSearchClass::SwapMoves::kTbr);
  Read("SWAP=S; END;");
  EXPECT_EQ(search_.GetSwapMoves(), HeuristicSearchClass::SwapMoves::kSpr);
  Read("HITS=4; END;");
  EXPECT_EQ(search_.GetHitsWanted(), 4);
  Read("RATCHET=7; END;");
  EXPECT_EQ(search_.GetRatchetIterations(), 7);
  EXPECT_FALSE(search_.GetFuse());
  Read("fuse; END;");
  EXPECT_TRUE(search_.GetFuse());
}

// A value that cannot be read is reported with the command's name and the
// setting left alone; a missing value does not take the next command's.
TEST_F(MorvakineBlock, BadNumberValuesAreReportedAndIgnored) {
  // Taken from the object rather than written as a number, so the test holds whatever the default
  // is.
  const int before = *search_.GetMaxTrees();
  std::string out = Read("MAXTREES=abc; SEARCHREPS=3; END;");
  EXPECT_NE(out.find("\t\t***\tThe value of MAXTREES is not a whole number"), std::string::npos)
      << out;
  EXPECT_NE(out.find("\t\tBranch Swapping Reps set to 3\n"), std::string::npos);
  EXPECT_EQ(*search_.GetMaxTrees(), before);

  // The ';' straight after the name must end the command. If the reader searched on for a number,
  // it would take the 20 of SEARCHREPS as the tree limit.
  out = Read("MAXTREES; SEARCHREPS=20; END;");
  EXPECT_NE(out.find("\t\t***\tMAXTREES has no value"), std::string::npos) << out;
  EXPECT_NE(out.find("\t\tBranch Swapping Reps set to 20\n"), std::string::npos);
  EXPECT_EQ(*search_.GetMaxTrees(), before);

  // All digits, but 99999999999 is above 2147483647, the largest 32-bit int, so it must be
  // reported and not wrapped into some other number.
  out = Read("CHANNEL=99999999999; END;");
  EXPECT_NE(out.find("\t\t***\tThe value of CHANNEL"), std::string::npos) << out;
}

TEST_F(MorvakineBlock, EndOfFileEndsTheBlock) {
  // The texts stop at different points: after a whole command, after '=', inside a name list,
  // after a command word without its ';', and before anything at all.
  for (const char* text : {"MAXT=5;", "MAXT=", "OUTGROUP taxA", "STAR", ""}) {
    SCOPED_TRACE(text);
    const std::string out = Read(text);
    EXPECT_NE(out.find("\t***\tThe file ends before the END; of the MORVAKINE block\n"),
              std::string::npos)
        << out;
    // Compares the tail of the output, so the closing line must still come last, after the
    // warning.
    EXPECT_EQ(out.substr(out.size() - kEnd.size()), kEnd);
  }
}

TEST_F(MorvakineBlock, OutgroupNames) {
  struct Case {
    const char* block;
    const char* echo;
    std::vector<bool> members;  // taxA, taxB, taxC
  };
  const std::string head = "\t\tSetting outgroup to contain:\n";
  // Names are matched with case, so TAXA is not taxA. A blank before the ';' yields one more,
  // empty name, reported without suggestions. A repeated name is echoed twice but marks one taxon.
  // With a line break right after OUTGROUP, the expected members start at taxB. An OUTGROUP
  // without names prints just the heading.
  const std::vector<Case> cases = {
      {"OUTGROUP taxA taxB; END;", "\t\t\ttaxA\n\t\t\ttaxB\n", {true, true, false}},
      {"OUTGROUP taxA taxB ; END;",
       "\t\t\ttaxA\n\t\t\ttaxB\n\t\t\tRequested outgroup \"\" not found in matrix\n",
       {true, true, false}},
      {"outg  \ttaxC; END;", "\t\t\ttaxC\n", {false, false, true}},
      {"OUTGROUP TAXA taxC; END;",
       "\t\t\tRequested outgroup \"TAXA\" not found in matrix\n"
       "\t\t\t\tthe taxon names closest to it: taxA; taxB; taxC\n\t\t\ttaxC\n",
       {false, false, true}},
      {"OUTGROUP\ntaxA taxB; END;", "\t\t\ttaxB\n", {false, true, false}},
      {"Outgroup taxA\ttaxA; END;", "\t\t\ttaxA\n\t\t\ttaxA\n", {true, false, false}},
      {"OUTGROUP; MAXT=3; END;", "\t\tMaximum Number of Trees set to 3\n", {false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    HeuristicSearchClass fresh(data_->GetNTaxa());
    EXPECT_EQ(ReadInto(fresh, c.block), kBegin + head + c.echo + kEnd);
    bool any = false;
    // Taxa are numbered from 1 and the vector from 0, hence t - 1.
    for (int t = 1; t <= 3; ++t) {
      EXPECT_EQ(fresh.GetOutgroup(t), c.members[t - 1]) << "taxon " << t;
      any = any || c.members[t - 1];
    }
    // The flag follows the taxa actually found, not the command: "OUTGROUP;" leaves it false
    // although the heading was printed.
    EXPECT_EQ(fresh.outgroup_set, any);
  }
}

// A quoted name keeps its blanks and is compared with the label as the
// rows gave it (quotes included); a whole number names the taxon of that
// number unless a label is that number. A name not found is followed by
// the labels nearest to it, one that holds the name first.
TEST(MorvakineOutgroup, QuotedNamesAndNumbers) {
  std::unique_ptr<DATA> data = MakeData({"'Fallotaspis typica'", "Holmia_kjerulfi", "1"});
  // Labels win over numbers. In "2 1" no label is 2, so it means taxon 2, Holmia_kjerulfi, while 1
  // is the label of the third row and marks taxon 3, not taxon 1. Of the failing names, 4 and 0
  // lie outside 1 to 3 and 02x is not a whole number. In the last row the ';' inside the quotes
  // belongs to the name and does not end the command.
  const struct {
    const char* block;
    const char* echo;
    std::vector<bool> members;
  } cases[] = {
      {"OUTGROUP 'Fallotaspis typica' Holmia_kjerulfi; END;",
       "\t\t\t'Fallotaspis typica'\n\t\t\tHolmia_kjerulfi\n",
       {true, true, false}},
      {"OUTGROUP Fallotaspis typica; END;",
       "\t\t\tRequested outgroup \"Fallotaspis\" not found in matrix\n"
       "\t\t\t\tthe taxon names closest to it: 'Fallotaspis typica'; 1; Holmia_kjerulfi\n"
       "\t\t\tRequested outgroup \"typica\" not found in matrix\n"
       "\t\t\t\tthe taxon names closest to it: 'Fallotaspis typica'; 1; Holmia_kjerulfi\n",
       {false, false, false}},
      {"OUTGROUP 2 1; END;", "\t\t\tHolmia_kjerulfi\n\t\t\t1\n", {false, true, true}},
      {"OUTGROUP 4 0 02x; END;",
       "\t\t\tRequested outgroup \"4\" not found in matrix\n"
       "\t\t\t\tthe taxon names closest to it: 1; Holmia_kjerulfi; 'Fallotaspis typica'\n"
       "\t\t\tRequested outgroup \"0\" not found in matrix\n"
       "\t\t\t\tthe taxon names closest to it: 1; Holmia_kjerulfi; 'Fallotaspis typica'\n"
       "\t\t\tRequested outgroup \"02x\" not found in matrix\n"
       "\t\t\t\tthe taxon names closest to it: 1; Holmia_kjerulfi; 'Fallotaspis typica'\n",
       {false, false, false}},
      {"OUTGROUP 'Fallotaspis typica;' 2; END;",
       "\t\t\tRequested outgroup \"'Fallotaspis typica;'\" not found in matrix\n"
       "\t\t\t\tthe taxon names closest to it: 'Fallotaspis typica'; Holmia_kjerulfi; 1\n"
       "\t\t\tHolmia_kjerulfi\n",
       {false, true, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    HeuristicSearchClass search(data->GetNTaxa());
    std::istringstream in(c.block);
    CoutCapture out;
    GetMORVAKINEBlock(in, data.get(), &search);
    EXPECT_EQ(out.Text(), kBegin + "\t\tSetting outgroup to contain:\n" + c.echo + kEnd);
    for (int t = 1; t <= 3; ++t) EXPECT_EQ(search.GetOutgroup(t), c.members[t - 1]) << t;
  }
}

// Names of every OUTGROUP command in a block are found by label: a label
// that two rows hold names the first of them, in a later command too, and
// a number names its taxon unless a label is that number.
TEST(MorvakineOutgroup, RepeatedLabelsNameTheFirstRow) {
  std::unique_ptr<DATA> data = MakeData({"dup", "3", "dup", "x"});
  HeuristicSearchClass search(data->GetNTaxa());
  std::istringstream in("OUTGROUP dup; OUTGROUP 3 x dup 4 5; END;");
  CoutCapture out;
  GetMORVAKINEBlock(in, data.get(), &search);
  // Traced through the second command: 3 is the label of row 2, x is row 4, dup is row 1, 4 is no
  // label and so means taxon 4, echoed as x, and 5 exceeds the four taxa. Row 3, the second dup,
  // stays out of the outgroup.
  EXPECT_NE(out.Text().find("\t\t\t3\n\t\t\tx\n\t\t\tdup\n\t\t\tx\n"
                            "\t\t\tRequested outgroup \"5\" not found in matrix\n"),
            std::string::npos)
      << out.Text();
  const bool members[] = {true, true, false, true};
  for (int t = 1; t <= 4; ++t) EXPECT_EQ(search.GetOutgroup(t), members[t - 1]) << t;
}

TEST_F(MorvakineBlock, LongOutgroupNameIsCut) {
  const std::string name(150, 'x');
  const std::string out = Read("OUTGROUP " + name + " taxB; END;");
  // The quotes on both sides of the 99 letters fix the length exactly; a shorter or longer cut
  // would not match.
  EXPECT_NE(out.find("\t\t\tRequested outgroup \"" + std::string(99, 'x') + "\" not found"),
            std::string::npos);
  EXPECT_EQ(out.find(std::string(100, 'x')), std::string::npos);
  // The overlong name must not cost the name that follows it.
  EXPECT_NE(out.find("\t\t\ttaxB\n"), std::string::npos);
  EXPECT_TRUE(search_.GetOutgroup(2));
}

// STAR copies the user tree list as it stands when the command is read.
TEST_F(MorvakineBlock, StartTreesFromTheUserTreeList) {
  // The list is shared with other tests, so a leftover from one of them would spoil the check of
  // STAR with no trees loaded.
  ASSERT_EQ(usertrees, nullptr);
  std::string out = Read("STAR; END;");
  EXPECT_NE(out.find("\t\tSetting trees in TREES block as start trees for analysis\n"),
            std::string::npos);

  std::istringstream trees(
      "TREE a = [&R] ((1,2),3); TREE b = [&R] ((1,3),2);"
      " TREE c = [&R] ((2,3),1); END;");
  {
    // Scoped so that this capture ends before Read starts its own.
    CoutCapture quiet;
    GetTREESBlock(trees, usertrees, data_.get(), &n_starttrees);
  }
  ASSERT_EQ(n_starttrees, 3);
  out = Read("STARTTREES; SEARCHREPS=5; END;");
  // The two lines must be adjacent, which shows that no warning came between them and that reading
  // went on after STARTTREES.
  EXPECT_NE(out.find("start trees for analysis\n\t\tBranch Swapping Reps set to 5\n"),
            std::string::npos);
  // Pointer and count are reset together, so a later test finds neither a dangling list nor a
  // count without trees.
  FreeTreeList(usertrees, &n_starttrees);
  usertrees = nullptr;
  n_starttrees = 0;
}

// Trees read while the taxa count was another are never copied into the
// search's smaller or larger tree arrays.
TEST_F(MorvakineBlock, StartTreesOfAnotherTaxaCountAreRefused) {
  auto two = MakeData({"taxA", "taxB"});
  std::istringstream trees("TREE a = [&R] (1,2); END;");
  {
    CoutCapture quiet;
    GetTREESBlock(trees, usertrees, two.get(), &n_starttrees);
  }
  ASSERT_EQ(n_starttrees, 1);
  // Trees are kept from slot 1 on. The taxa count comes from the tree itself, which is what allows
  // a comparison with the matrix later.
  EXPECT_EQ(UserTreeTaxa(usertrees[1]), 2);
  const std::string out = Read("STAR; END;");
  EXPECT_NE(out.find("\t\t***\tThe trees of the TREES block are trees of 2 taxa, the matrix "
                     "has 3: they are not used as start trees\n"),
            std::string::npos)
      << out;
  // The refusal takes the place of the usual echo; printing both would tell the user that the
  // trees are in use.
  EXPECT_EQ(out.find("Setting trees"), std::string::npos);
  FreeTreeList(usertrees, &n_starttrees);
  usertrees = nullptr;
  n_starttrees = 0;
}

}  // namespace
