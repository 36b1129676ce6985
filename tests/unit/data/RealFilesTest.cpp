#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "DataTestUtil.h"
#include "data/DATA.h"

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

bool LoadReal(const std::string& name, RealMatrix& m) {
  std::ifstream in(std::string(MORVAKINE_REAL_DATA) + "/" + name, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  m.text = ss.str();
  std::smatch found;
  if (!std::regex_search(m.text, found, std::regex("ntax\\s*=\\s*(\\d+)", std::regex::icase))) return false;
  m.ntaxa = std::stoi(found[1]);
  if (!std::regex_search(m.text, found, std::regex("nchar\\s*=\\s*(\\d+)", std::regex::icase))) return false;
  m.nchrs = std::stoi(found[1]);
  if (!std::regex_search(m.text, found, std::regex("(^|\\n)[ \\t]*matrix", std::regex::icase))) return false;
  size_t p = found.position(0) + found.length(0);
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
    "graptolites/grapt020.nex",     "graptolites/grapt183.nex",    "morphobank/Aguado2009.nex",
    "morphobank/Agnarsson2004.nex", "morphobank/Conrad2008.nex",   "morphobank/Liljeblad2008.nex",
    "morphobank/Sun2018.nex",       "morphobank/Wortley2006.nex",  "morphobank/Schulze2007.nex",
    "morphobank/Eklund2004.nex",    "morphobank/Zhu2013.nex",      "morphobank/Wills2012.nex",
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
      EXPECT_EQ(label.find_first_of("\r\n\t "), label[0] == '\'' ? label.find(' ') : std::string::npos)
          << name << " row " << i;
      labels.insert(label);
    }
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
