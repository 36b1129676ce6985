#include "nexus/TranslateTable.h"

#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "data/DATA.h"
#include "data/NexusName.h"
#include "nexus/NexusTokens.h"
#include "nexus/TaxonNames.h"
#include "output/NexusLabel.h"

namespace {

const int kEof = std::char_traits<char>::eof();

// Longest word kept from a TREES block.
const std::size_t kMaxWord = 1000;

bool EndsWord(int c, bool tree_punctuation) {
  if (c == kEof || std::isspace(c) || c == ',' || c == ';' || c == '[' || c == '\'') return true;
  return tree_punctuation && (c == '(' || c == ')' || c == ':');
}

// The number a word of digits gives, when it is one of 1..ntaxa; 0 otherwise.
int TaxonNumber(const std::string& word, int ntaxa) {
  std::size_t i = 0;
  while (i < word.size() && word[i] == '0') ++i;
  if (word.empty() || i == word.size() || word.size() - i > 9) return 0;
  for (std::size_t k = i; k < word.size(); ++k) {
    if (!std::isdigit(static_cast<unsigned char>(word[k]))) return 0;
  }
  const int t = std::stoi(word.substr(i));
  return t <= ntaxa ? t : 0;
}

// What one table reading keeps: the labels by their loose form (made at
// the first lookup) and which entry took each taxon.
struct TableReading {
  int ntaxa = 0;
  char** labels = nullptr;
  // The rows of each label, and how many of them (from the first) entries
  // have taken: a cursor, so that many rows of one label cost no more than
  // one pass over them.
  struct Rows {
    std::vector<int> taxa;
    std::size_t taken = 0;
  };
  std::unordered_map<std::string, Rows> taxa_of_label;
  std::vector<int> entry_of_taxon;
  std::vector<std::string> entries;  // "key value" as written, by entry number

  // The taxon the value of an entry names. The key's own row comes first
  // when its label is the value, so a table in matrix order keeps every
  // number as it is even when two rows share a label; then the first row
  // of that label no other entry took; then a taxon number; then a long
  // name of which the label is the cut (labels hold kLabelSize-1
  // characters). 0 when it names none.
  int TaxonOf(const std::string& key, const std::string& value) {
    const std::string loose = LooseTaxonName(value);
    const int own = TaxonNumber(key, ntaxa);
    if (labels != nullptr && own > 0 && labels[own] != nullptr &&
        (value == NexusLabel(labels[own]) || LooseTaxonName(labels[own]) == loose)) {
      return own;
    }
    if (labels != nullptr) {
      if (taxa_of_label.empty()) {
        for (int t = 1; t <= ntaxa; ++t) {
          if (labels[t] != nullptr) taxa_of_label[LooseTaxonName(labels[t])].taxa.push_back(t);
        }
      }
      const auto found = taxa_of_label.find(loose);
      if (found != taxa_of_label.end()) {
        Rows& rows = found->second;
        while (rows.taken < rows.taxa.size() &&
               entry_of_taxon[static_cast<std::size_t>(rows.taxa[rows.taken])] != 0) {
          ++rows.taken;
        }
        return rows.taken < rows.taxa.size() ? rows.taxa[rows.taken] : rows.taxa.front();
      }
    }
    const int number = TaxonNumber(value, ntaxa);
    if (number > 0) return number;
    if (labels != nullptr && loose.size() >= static_cast<std::size_t>(DATA::kLabelSize - 1)) {
      for (int t = 1; t <= ntaxa; ++t) {
        if (labels[t] != nullptr && SameTaxonName(value, labels[t])) return t;
      }
    }
    return 0;
  }

  std::string Entry(int k) const {
    return "entry " + std::to_string(k) + " ('" + entries[static_cast<std::size_t>(k)] + "')";
  }
  std::string Taxon(int t) const {
    std::string name = "taxon " + std::to_string(t);
    if (labels != nullptr && labels[t] != nullptr) name += std::string(" (") + labels[t] + ")";
    return name;
  }
};

}  // namespace

std::string LooseTaxonName(const std::string& name) {
  std::string read = NexusNameAsRead(name);
  for (char& c : read) {
    if (c == '_') c = ' ';
  }
  return read;
}

std::string ReadTreesWord(std::istream& in, bool tree_punctuation) {
  std::string word;
  auto keep = [&word](int c) {
    if (word.size() < kMaxWord) word += static_cast<char>(c);
  };
  if (in.peek() == '\'') {
    keep(in.get());
    int c;
    while ((c = in.get()) != kEof) {
      keep(c);
      if (c == '\'') {
        if (in.peek() != '\'') break;
        keep(in.get());
      }
    }
    return word;
  }
  while (!EndsWord(in.peek(), tree_punctuation)) keep(in.get());
  return word;
}

TranslateTable::Outcome TranslateTable::Read(std::istream& in, int ntaxa, char** labels,
                                             std::string& fault) {
  taxon_of_key_.clear();
  TableReading reading;
  reading.ntaxa = ntaxa;
  reading.labels = labels;
  reading.entry_of_taxon.assign(static_cast<std::size_t>(ntaxa) + 1, 0);
  reading.entries.emplace_back();
  std::unordered_map<std::string, int> entry_of_key;
  auto refuse = [&](const std::string& why, Outcome outcome) {
    fault = why;
    taxon_of_key_.clear();
    return outcome;
  };
  for (int k = 1;; ++k) {
    SkipWhiteAndComments(in);
    if (in.peek() == kEof) return refuse("the file ends inside the table", Outcome::kFileEnd);
    if (in.peek() == ';') {
      in.get();
      break;
    }
    const std::string key = ReadTreesWord(in, false);
    SkipWhiteAndComments(in);
    const std::string value = ReadTreesWord(in, false);
    reading.entries.push_back(key + " " + value);
    SkipWhiteAndComments(in);
    if (in.peek() == kEof) return refuse("the file ends inside the table", Outcome::kFileEnd);
    if (key.empty() || value.empty()) {
      return refuse("entry " + std::to_string(k) + " does not hold a key and a taxon",
                    Outcome::kFault);
    }
    const int next = in.peek();
    if (next == ',') {
      in.get();
    } else if (next != ';') {
      return refuse(reading.Entry(k) + " is not followed by ',' or ';'", Outcome::kFault);
    }
    const std::string read_key = NexusNameAsRead(key);
    const auto seen = entry_of_key.emplace(read_key, k);
    if (!seen.second) {
      return refuse(reading.Entry(k) + " gives the key '" + key + "' of entry " +
                        std::to_string(seen.first->second) + " again",
                    Outcome::kFault);
    }
    const int t = reading.TaxonOf(read_key, value);
    if (t == 0) {
      return refuse(reading.Entry(k) + ": '" + value + "' is not a taxon of the matrix",
                    Outcome::kFault);
    }
    int& taken = reading.entry_of_taxon[static_cast<std::size_t>(t)];
    if (taken != 0) {
      return refuse(reading.Entry(k) + " names " + reading.Taxon(t) + ", which " +
                        reading.Entry(taken) + " names already",
                    Outcome::kFault);
    }
    taken = k;
    taxon_of_key_.emplace(read_key, t);
  }
  for (int t = 1; t <= ntaxa; ++t) {
    if (reading.entry_of_taxon[static_cast<std::size_t>(t)] == 0) {
      return refuse("no entry names " + reading.Taxon(t), Outcome::kFault);
    }
  }
  return Outcome::kRead;
}

int TranslateTable::Find(const std::string& key) const {
  if (taxon_of_key_.empty()) return 0;
  const auto found = taxon_of_key_.find(NexusNameAsRead(key));
  return found != taxon_of_key_.end() ? found->second : 0;
}
