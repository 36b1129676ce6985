/*
 * Reads published NEXUS matrices from disk and checks that DATA stores their rows correctly.
 * LoadReal finds the counts and the start of the first row by its own plain text scan, and
 * ReadRows then fills a DATA object from that offset. One test runs through the whole list and
 * checks labels; the other compares chosen cells of two files with values known from their text. A
 * data file that can't be opened fails the test instead of skipping it.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include "DataTestUtil.h"
#include "data/DATA.h"
#include "tests/support/Files.h"

using datatest::ReadResult;

namespace {

// A published matrix with its counts and the byte offset of its first row,
// found the way a block reader finds them: the first NTAX= and NCHAR=, then
// the MATRIX command, past blanks and bracketed comments.
struct RealMatrix {
  std::string text;
  int ntaxa = 0, nchrs = 0;
  long offset = -1;
};

// Position of the first case-insensitive occurrence of word at or after
// from, npos when none.
size_t FindWord(const std::string& text, const std::string& word, size_t from = 0) {
  // Only the text is lowered, so word must be given in lower case. Adding the word length to p,
  // rather than subtracting it from the text size, keeps the unsigned bound right when the text is
  // shorter than the word.
  for (size_t p = from; p + word.size() <= text.size(); p++) {
    size_t k = 0;
    while (k < word.size() && std::tolower((unsigned char)text[p + k]) == word[k]) k++;
    if (k == word.size()) return p;
  }
  return std::string::npos;
}

// The number after "key" and an equals sign (blanks allowed around it).
bool CountAfter(const std::string& text, const std::string& key, int& n) {
  size_t p = FindWord(text, key);
  if (p == std::string::npos) return false;
  p += key.size();
  while (p < text.size() && (std::isspace((unsigned char)text[p]) || text[p] == '=')) p++;
  if (p >= text.size() || !std::isdigit((unsigned char)text[p])) return false;
  // Conversion stops at the first non-digit, so "20 NCHAR=67" gives 20.
  n = std::atoi(text.c_str() + p);
  return true;
}

bool LoadReal(const std::string& name, RealMatrix& m) {
  const std::string path = std::string(MORVAKINE_REAL_DATA) + "/" + name;
  if (!std::ifstream(path)) return false;
  m.text = testsupport::ReadFile(path);
  if (!CountAfter(m.text, "ntax", m.ntaxa) || !CountAfter(m.text, "nchar", m.nchrs)) return false;
  // MATRIX as the first word of its line.
  size_t p = 0;
  // A hit inside a title or comment line is rejected and the search resumes 6 characters on, the
  // length of "matrix". An accepted hit leaves p on the word itself.
  for (;; p += 6) {
    p = FindWord(m.text, "matrix", p);
    if (p == std::string::npos) return false;
    size_t b = p;
    while (b > 0 && (m.text[b - 1] == ' ' || m.text[b - 1] == '\t')) b--;
    if (b == 0 || m.text[b - 1] == '\n') break;
  }
  p += 6;
  // Blanks and comments may alternate, so both are skipped in turn until neither is found.
  for (;;) {
    while (p < m.text.size() && std::isspace((unsigned char)m.text[p])) p++;
    if (p >= m.text.size() || m.text[p] != '[') break;
    p = m.text.find(']', p);
    if (p == std::string::npos) return false;
    p++;
  }
  m.offset = (long)p;
  return true;
}

const char* const kRealFiles[] = {
    "graptolites/grapt020.nex",     "graptolites/grapt183.nex",   "morphobank/Aguado2009.nex",
    "morphobank/Agnarsson2004.nex", "morphobank/Conrad2008.nex",  "morphobank/Liljeblad2008.nex",
    "morphobank/Sun2018.nex",       "morphobank/Wortley2006.nex", "morphobank/Schulze2007.nex",
    "morphobank/Eklund2004.nex",    "morphobank/Zhu2013.nex",     "morphobank/Wills2012.nex",
};

}  // namespace

TEST(RealMatrices, PublishedMatricesRead) {
  for (const char* name : kRealFiles) {
    RealMatrix m;
    ASSERT_TRUE(LoadReal(name, m)) << name;
    DATA d;
    ReadResult r = datatest::ReadRows(d, m.ntaxa, m.nchrs, m.text, m.offset);
    ASSERT_FALSE(r.aborted) << name << "\n" << r.out;
    EXPECT_TRUE(r.read) << name;
    std::set<std::string> labels;
    for (int i = 1; i <= m.ntaxa; i++) {
      std::string label = d.taxon_labels[i];
      EXPECT_FALSE(label.empty()) << name << " row " << i;
      EXPECT_LE(label.size(), 29u);
      // A quoted label may contain blanks: its first white space must then be a plain space. For
      // 'Cupitheca holocyclata' both searches give 10; without any blank both give npos.
      EXPECT_EQ(label.find_first_of("\r\n\t "),
                label[0] == '\'' ? label.find(' ') : std::string::npos)
          << name << " row " << i;
      labels.insert(label);
    }
    // The set drops duplicates, so a label stored for two rows makes the count fall short.
    EXPECT_EQ((int)labels.size(), m.ntaxa) << name;
  }
}

TEST(RealMatrices, CellsOfKnownRows) {
  RealMatrix m;
  ASSERT_TRUE(LoadReal("graptolites/grapt020.nex", m));
  DATA g;
  datatest::ReadRows(g, m.ntaxa, m.nchrs, m.text, m.offset);
  // Anticostia_fastigata 0333201033... {68}
  EXPECT_STREQ(g.taxon_labels[1], "Anticostia_fastigata");
  EXPECT_EQ(*g.GetMatrix(1, 1), 1ULL << 0);
  EXPECT_EQ(*g.GetMatrix(1, 2), 1ULL << 3);
  // State s is bit s, so the uncertain cell {68} is 64 + 256 = 320.
  EXPECT_EQ(*g.GetMatrix(1, 55), (1ULL << 6) | (1ULL << 8));
  EXPECT_TRUE(g.isUncertain(1, 55));

  ASSERT_TRUE(LoadReal("morphobank/Sun2018.nex", m));
  DATA s;
  datatest::ReadRows(s, m.ntaxa, m.nchrs, m.text, m.offset);
  EXPECT_STREQ(s.taxon_labels[2], "'Cupitheca holocyclata'");
  EXPECT_EQ(*s.GetMatrix(2, 1), 1ULL << 1);
  EXPECT_EQ(*s.GetMatrix(2, 8), 0ULL);  // "-"
  EXPECT_TRUE(s.has_polymorph);
}
