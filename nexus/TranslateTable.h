#pragma once

#include <istream>
#include <string>
#include <unordered_map>

// The TRANSLATE table of a TREES block. Each entry gives a key (a number or
// a word) and the taxon it stands for, by its label or by its number in the
// matrix; the tree descriptions of the block then name their tips by the
// keys. R's ape, PAUP* and Mesquite number the taxa in their own order, so
// the keys are not matrix numbers in general. The program's own tree file
// holds the table 1 = taxon 1, 2 = taxon 2, ... in matrix order, which maps
// every number to itself.
class TranslateTable {
 public:
  // How the reading of a table ended.
  enum class Outcome {
    kRead,    // every taxon has one key; the ';' is read
    kFault,   // an entry is wrong (fault says which); the stream is where it stopped
    kFileEnd  // the file ends inside the table (fault says so)
  };

  // Reads the entries after the TRANSLATE keyword up to and including the
  // ';' that ends them, for the taxa 1..ntaxa with the given labels (rows
  // 1..ntaxa, or null: values are then taxon numbers only). A table that
  // names a taxon the matrix does not hold, gives one key twice, names one
  // taxon by two keys or leaves a taxon out is refused, with the entry in
  // fault. The table read last is the one Find looks in; a refused table
  // leaves it empty.
  Outcome Read(std::istream& in, int ntaxa, char** labels, std::string& fault);

  // The taxon a key stands for (the key as written, quotes included); 0
  // when it is not a key of the table.
  int Find(const std::string& key) const;

  bool empty() const { return taxon_of_key_.empty(); }

 private:
  std::unordered_map<std::string, int> taxon_of_key_;
};

// One word of a TREES block as written: a quoted word with its quotes (a
// doubled quote inside kept doubled) up to its closing quote, or an unquoted
// word up to white space, a comment, ',' or ';' and, when tree_punctuation
// is set, also '(', ')' and ':' (the punctuation of a tree description).
// Words are cut to 1000 characters; the rest of a longer one is passed over.
std::string ReadTreesWord(std::istream& in, bool tree_punctuation);

// A taxon name as the tree readers compare it: as NEXUS reads it (quotes
// off, a doubled quote as one) with underscores as blanks, so that
// 'Homo sapiens', Homo_sapiens and 'Homo_sapiens' are one name, as they are
// to every program that writes them.
std::string LooseTaxonName(const std::string& name);
