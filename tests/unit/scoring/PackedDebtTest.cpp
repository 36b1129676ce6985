// The packed kernel (many characters per machine word) against the
// per-character passes on random data: the same float debt, bit for bit,
// and the same down-pass sets for every character it takes; the rows of the
// characters it leaves to the passes are written as TotalDebt writes them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/DATA.h"
#include "scoring/PackedDebt.h"
#include "scoring/ParsimonyClass.h"
#include "tests/support/RandomTree.h"
#include "tree/OwnedTree.h"
#include "tree/TreeStore.h"

namespace {

// The flavours of one random data set.
struct Mix {
  bool polymorphs;   // some uncertain cells marked polymorphic
  bool odd_ordered;  // some ordered cells that are no range ({0,2})
  bool strat;        // character 1 stratigraphic
  int weights;       // 0: all 1; 1: whole 0..4; 2: some fractional
};

unsigned long long Cell(bool ordered, int ns, bool odd) {
  const int roll = std::rand() % 20;
  if (roll < 2) return 0ULL;  // missing
  const int s = std::rand() % ns;
  if (roll < 4) {
    const int t = std::rand() % ns;
    const int lo = s < t ? s : t;
    const int hi = s < t ? t : s;
    if (ordered && !(odd && roll == 2)) return state_set::Span(lo, hi);
    return (1ULL << s) | (1ULL << t);
  }
  return 1ULL << s;
}

std::unique_ptr<DATA> RandomData(int ntaxa, int nchrs, const Mix& mix) {
  auto data = std::make_unique<DATA>(ntaxa, nchrs);
  for (int c = 1; c <= nchrs; ++c) data->SetChrType(c, std::rand() % 3 == 0 ? 1 : 0);
  if (mix.strat) data->SetChrType(1, 4);
  for (int t = 1; t <= ntaxa; ++t) {
    for (int c = 1; c <= nchrs; ++c) {
      if (mix.strat && c == 1) {
        const int fa = std::rand() % 9;
        data->SetMatrix(t, c, state_set::Span(fa, fa + std::rand() % 3));
        continue;
      }
      // Mostly few states; now and then a wide character.
      const int ns = (c % 11 == 0) ? 12 + c % 9 : 2 + c % 5;
      const bool ordered = *data->GetChrType(c) == 1;
      const unsigned long long cell = Cell(ordered, ns, mix.odd_ordered && c % 3 == 0);
      data->SetMatrix(t, c, cell);
      if (mix.polymorphs && c % 4 == 1 && __builtin_popcountll(cell) > 1 && std::rand() % 2)
        data->SetPolymorph(t, c, true);
    }
  }
  data->MakeNStates();
  for (int c = 1; c <= nchrs; ++c) {
    float w = 1.0f;
    if (mix.weights >= 1) w = static_cast<float>(std::rand() % 5);
    if (mix.weights == 2 && c % 7 == 3) w = 0.5f;
    data->SetChrWeight(c, w);
  }
  if (mix.strat) {
    data->SetStratChr(1);
    data->has_strat = true;
    data->MakeStrat();
  }
  return data;
}

std::vector<unsigned long long> InternalRows(const DATA& data, int ntaxa, int c) {
  std::vector<unsigned long long> rows;
  for (int i = ntaxa + 1; i <= 2 * ntaxa - 1; ++i) rows.push_back(*data.GetMatrix(i, c));
  return rows;
}

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class PackedAgainstPlain : public ::testing::TestWithParam<Mix> {};

TEST_P(PackedAgainstPlain, SameDebtAndSameSets) {
  const Mix mix = GetParam();
  std::srand(4242 + mix.weights + 10 * mix.polymorphs + 20 * mix.odd_ordered + 40 * mix.strat);
  ParsimonyClass fast;  // kept across trees, as the search keeps its scorer
  for (int rep = 0; rep < 40; ++rep) {
    int ntaxa = rep < 4 ? 4 + rep : 4 + std::rand() % 197;
    const int nchrs = 1 + std::rand() % 150;
    auto data = RandomData(ntaxa, nchrs, mix);
    OwnedTree nodes(ntaxa);
    // Several trees of one size in a row, as the search scores them.
    for (int tree = 0; tree < 3; ++tree) {
      testsupport::MakeRandomTree(nodes, ntaxa);
      NODE* root = GetRoot(nodes, &ntaxa);

      ParsimonyClass plain;
      const float want = plain.TotalDebt(root, data.get());
      std::vector<std::vector<unsigned long long>> rows(nchrs + 1);
      for (int c = 1; c <= nchrs; ++c) rows[c] = InternalRows(*data, ntaxa, c);

      // The kernel itself: its sets are the plain down-pass sets, and its sum
      // the weighted steps of the characters it takes.
      PackedDebt packed;
      if (packed.Prepare(data.get()) && packed.Order(root)) {
        const int64_t got = packed.Run();
        float taken = 0.0f;
        for (int c = 1; c <= nchrs; ++c) {
          if (!packed.Takes(c)) continue;
          for (int t = 1; t <= ntaxa; ++t)
            ASSERT_EQ(packed.Unpack(t, c), *data->GetMatrix(t, c)) << "rep " << rep << " chr " << c;
          for (int i = ntaxa + 1; i <= 2 * ntaxa - 1; ++i)
            ASSERT_EQ(packed.Unpack(i, c), rows[c][i - ntaxa - 1])
                << "rep " << rep << " chr " << c << " node " << i;
          ParsimonyClass one;
          taken += one.SingleChrDebt(nodes, data.get(), &c);
        }
        ASSERT_EQ(static_cast<float>(got), taken) << "rep " << rep;
      }

      // Through the scorer: the same bits, and the rows of the characters it
      // leaves to the passes as TotalDebt leaves them.
      for (int i = ntaxa + 1; i <= 2 * ntaxa - 1; ++i)
        for (int c = 1; c <= nchrs; ++c) data->PassMatrix()[i][c] = ~0ULL;
      const float got = fast.TotalDebtOnly(root, data.get());
      ASSERT_TRUE(SameBits(got, want)) << "rep " << rep << ": " << got << " against " << want;
      for (const ClassedChr& e : data->Classes().Chosen(ChrChoice::kScored)) {
        if (packed.Takes(e.chr) || e.cls == ChrClass::kStratigraphic) continue;
        ASSERT_EQ(InternalRows(*data, ntaxa, e.chr), rows[e.chr])
            << "rep " << rep << " chr " << e.chr;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Mixes, PackedAgainstPlain,
                         ::testing::Values(Mix{false, false, false, 0}, Mix{false, false, true, 1},
                                           Mix{true, true, false, 1}, Mix{true, true, true, 2},
                                           Mix{false, true, false, 2}));

// The scorer keeps the taxa's planes between trees; a change of a cell, a
// mark or a weight must be seen, a fixed tip sends the tree to the passes,
// and the final sets made afterwards are those of a fresh MakeFullFS.
TEST(PackedDebt, SeesChangesBetweenTreesAndLeavesNoStaleRecord) {
  std::srand(99);
  int ntaxa = 30;
  auto data = RandomData(ntaxa, 40, Mix{false, false, false, 1});
  OwnedTree nodes(ntaxa);
  testsupport::MakeRandomTree(nodes, ntaxa);
  NODE* root = GetRoot(nodes, &ntaxa);
  ParsimonyClass fast;
  ParsimonyClass plain;
  auto check = [&](const char* what) {
    const float got = fast.TotalDebtOnly(root, data.get());
    const float want = plain.TotalDebt(root, data.get());
    EXPECT_TRUE(SameBits(got, want)) << what << ": " << got << " against " << want;
  };
  check("first");
  for (int t = 1; t <= 5; ++t) data->SetMatrix(t, 2, *data->GetMatrix(t + 5, 2) ^ 3ULL);
  data->MakeNStates();
  check("cells changed");
  data->SetChrWeight(3, 7.0f);
  check("weight changed");
  data->SetMatrix(1, 4, 3ULL);
  data->SetPolymorph(1, 4, true);
  check("a mark set");
  data->ExcludeChr(5);
  check("a character excluded");
  data->SetChrWeight(6, 0.3f);
  check("a weight no whole number");
  data->SetChrWeight(6, 2.0f);
  check("whole again");
  nodes[1].fixed = !nodes[1].sister->fixed;
  check("a tip fixed");
  nodes[1].fixed = false;

  // A record of final sets made before must not be taken as current.
  fast.RefreshFullFS(nodes, data.get());
  fast.TotalDebtOnly(root, data.get());
  fast.RefreshFullFS(nodes, data.get());
  std::vector<unsigned long long> refreshed;
  for (int c = 1; c <= 40; ++c) {
    std::vector<unsigned long long> r = InternalRows(*data, ntaxa, c);
    refreshed.insert(refreshed.end(), r.begin(), r.end());
  }
  ParsimonyClass full;
  full.MakeFullFS(nodes, data.get());
  std::vector<unsigned long long> made;
  for (int c = 1; c <= 40; ++c) {
    std::vector<unsigned long long> r = InternalRows(*data, ntaxa, c);
    made.insert(made.end(), r.begin(), r.end());
  }
  EXPECT_EQ(refreshed, made);
}

}  // namespace

namespace {

// The rearrangement the search makes: the clade of p (a side of the root)
// moved onto the branch above t of the other side, in a copy; returns the
// copy's root.
NODE* Regraft(NODE* tree, NODE* copy, int ntaxa, int p, int t) {
  CopyTree(tree, copy, &ntaxa);
  NODE* pruned = &copy[p];
  NODE* hold = pruned->anc;
  NODE* other = hold->ldesc == pruned ? hold->rdesc : hold->ldesc;
  other->anc = nullptr;
  NODE* target = &copy[t];
  NODE* above = target->anc;
  (above->ldesc == target ? above->ldesc : above->rdesc) = hold;
  hold->ldesc = pruned;
  hold->rdesc = target;
  hold->anc = above;
  pruned->anc = hold;
  target->anc = hold;
  return other;
}

// Every node of the clade below x.
void Clade(NODE* x, std::vector<int>& out) {
  out.push_back(x->index);
  if (x->tip) return;
  Clade(x->ldesc, out);
  Clade(x->rdesc, out);
}

}  // namespace

// The count the screen gives a rearranged tree is the TotalDebt of that
// tree, for every branch the clade can go to; the scorer's screen says
// "above" for a limit one below it and not for the debt itself; with a
// character the kernel does not take it never says so.
TEST(PackedDebt, RegraftCountIsTheDebtOfTheRearrangedTree) {
  std::srand(31337);
  for (int rep = 0; rep < 30; ++rep) {
    int ntaxa = 4 + std::rand() % 60;
    const bool poly = rep % 5 == 4;
    auto data = RandomData(ntaxa, 1 + std::rand() % 90, Mix{poly, false, false, 1});
    OwnedTree nodes(ntaxa);
    OwnedTree copy(ntaxa);
    PackedDebt packed;
    ParsimonyClass screen;
    for (int tree = 0; tree < 3; ++tree) {
      testsupport::MakeRandomTree(nodes, ntaxa);
      NODE* root = GetRoot(nodes, &ntaxa);
      for (int side = 0; side < 2; ++side) {
        NODE* p = side == 0 ? root->ldesc : root->rdesc;
        NODE* s = side == 0 ? root->rdesc : root->ldesc;
        std::vector<int> targets;
        if (!s->tip) {
          Clade(s->ldesc, targets);
          Clade(s->rdesc, targets);
        }
        const bool taken = packed.Prepare(data.get()) && packed.Rest().empty();
        for (int t : targets) {
          NODE* top = Regraft(nodes, copy, ntaxa, p->index, t);
          ParsimonyClass plain;
          const float want = plain.TotalDebt(top, data.get());
          if (taken) {
            ASSERT_EQ(packed.RegraftSteps(nodes, ntaxa, p->index, t), static_cast<int64_t>(want))
                << "rep " << rep << " tree " << tree << " p " << p->index << " t " << t;
          }
          ASSERT_EQ(screen.RegraftAbove(nodes, p->index, t, data.get(), want), false);
          ASSERT_EQ(screen.RegraftAbove(nodes, p->index, t, data.get(), want - 1.0f),
                    taken && !poly)
              << "rep " << rep << " t " << t;
        }
        // The top node of the rest and the clade take no regraft here.
        ASSERT_EQ(packed.RegraftSteps(nodes, ntaxa, p->index, s->index), -1);
      }
    }
  }
}
