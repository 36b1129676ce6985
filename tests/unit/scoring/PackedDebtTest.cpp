// The packed kernel (many characters per machine word) against the
// per-character passes on random data: the same float debt, bit for bit,
// and the same down-pass sets for every character it takes; the rows of the
// characters it leaves to the passes are written as TotalDebt writes them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "ScoringFixtures.h"
#include "scoring/PackedDebt.h"
#include "scoring/ParsimonyClass.h"
#include "scoring/PassPlan.h"
#include "tree/TreeStore.h"

namespace {

// The flavours of one random data set.
struct Mix {
  bool polymorphs;     // some uncertain cells marked polymorphic
  bool odd_ordered;    // some ordered cells that are no range ({0,2})
  bool strat;          // character 1 stratigraphic
  int weights;         // 0: all 1; 1: whole 0..4; 2: some fractional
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
    NODE* nodes = GetInitializedTree(&ntaxa);
    scoring_test::MakeRandomTree(nodes, ntaxa);
    NODE* root = GetRoot(nodes, &ntaxa);

    ParsimonyClass plain;
    const float want = plain.TotalDebt(root, data.get());
    std::vector<std::vector<unsigned long long>> rows(nchrs + 1);
    for (int c = 1; c <= nchrs; ++c) rows[c] = InternalRows(*data, ntaxa, c);

    // The kernel itself: its sets are the plain down-pass sets, and its sum
    // the weighted steps of the characters it takes.
    PackedDebt packed;
    PassPlan plan;
    plan.Build(root, data->PassMatrix(), ntaxa);
    if (packed.Prepare(data.get())) {
      const int64_t got = packed.Run(plan);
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
      ASSERT_EQ(InternalRows(*data, ntaxa, e.chr), rows[e.chr]) << "rep " << rep << " chr " << e.chr;
    }
    delete[] nodes;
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
  NODE* nodes = GetInitializedTree(&ntaxa);
  scoring_test::MakeRandomTree(nodes, ntaxa);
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
  delete[] nodes;
}

}  // namespace
