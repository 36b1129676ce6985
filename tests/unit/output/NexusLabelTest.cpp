#include <gtest/gtest.h>

#include <string>

#include "output/NexusLabel.h"

namespace {

TEST(NexusLabel, QuotedExactlyWhenAWordWouldBreak) {
  const struct {
    const char* label;
    const char* written;
  } cases[] = {
      // Written as they are: no blank and no punctuation, UTF-8 included.
      {"Homo_sapiens", "Homo_sapiens"},
      {"Disholcaspis_quercusglobulu~2", "Disholcaspis_quercusglobulu~2"},
      {"x.y", "x.y"},
      {"\xC3\x86r\xC3\xB8", "\xC3\x86r\xC3\xB8"},
      // Stored with their quotes already: one word as they stand.
      {"'Homo sapiens'", "'Homo sapiens'"},
      {"'O''Brien'", "'O''Brien'"},
      {"''", "''"},
      // Quoted, each quote inside doubled.
      {"semi;END;", "'semi;END;'"},
      {"it's", "'it''s'"},
      {"(a),[b]", "'(a),[b]'"},
      {"Taxon-x+y", "'Taxon-x+y'"},
      {"a:b=c*d", "'a:b=c*d'"},
      {"'open", "'''open'"},
      {"'a'b'", "'''a''b'''"},
      {"", "''"},
  };
  for (const auto& c : cases) EXPECT_EQ(NexusLabel(c.label), c.written) << c.label;
}

}  // namespace
