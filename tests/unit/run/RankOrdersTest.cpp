// The clades rank 0 sends the other ranks of an MPI job for their decay
// searches: read back as sent, and bytes that are not clades of the run's
// taxa refused (a rank searches only clades of its own matrix).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "run/RankOrders.h"

namespace {

using Clades = std::vector<std::vector<int>>;

std::string Ints(const std::vector<int32_t>& values) {
  std::string out(values.size() * sizeof(int32_t), '\0');
  if (!values.empty()) std::memcpy(&out[0], values.data(), out.size());
  return out;
}

TEST(RankOrders, CladesComeBackAsSent) {
  const Clades cases[] = {{}, {{1, 2}}, {{2, 3}, {1, 2, 3}, {4, 5}}, {{}, {6}}};
  for (const Clades& sent : cases) {
    Clades got = {{9}};
    ASSERT_TRUE(rank_orders::DecodeClades(rank_orders::EncodeClades(sent), 6, got));
    EXPECT_EQ(got, sent);
  }
}

TEST(RankOrders, BytesThatAreNoCladesOfTheTaxaAreRefused) {
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"a count cut short", std::string("\x01\x00", 2)},
      {"a clade count above the taxa", Ints({7})},
      {"a negative clade count", Ints({-1})},
      {"a clade of more taxa than there are", Ints({1, 7, 1, 2, 3, 4, 5, 6, 6})},
      {"a taxon 0", Ints({1, 2, 0, 1})},
      {"a taxon past the last", Ints({1, 2, 1, 7})},
      {"fewer taxa than counted", Ints({1, 3, 1, 2})},
      {"bytes after the clades", Ints({1, 2, 1, 2, 5})},
  };
  for (const auto& c : cases) {
    Clades got = {{4, 5}};
    EXPECT_FALSE(rank_orders::DecodeClades(c.bytes, 6, got)) << c.what;
    EXPECT_EQ(got, (Clades{{4, 5}})) << c.what << ": changed on failure";
  }
}

}  // namespace
