#pragma once

#include <istream>
#include <string>
#include <vector>

// Trees as TNT writes them (tread, tsave): siblings separated by blanks,
// "(A (B C))", the taxa by TNT number (counted from 0) or by name; in a
// tree file the command tread, perhaps a quoted title, then the trees
// separated by '*' and ended by ';'.

// Whether the stream (at the start of a file) begins with the word tread,
// in any case, blanks before it allowed; the stream is put back at the
// start.
bool StartsWithTread(std::istream& in);

// The tree texts of a TNT tree file: after tread and its title, each text
// up to the '*' that separates it from the next or the ';' that ends the
// command (the rest of the file, such as proc-;, is not read). A text that
// holds nothing but blanks is left out.
std::vector<std::string> TreadTrees(std::istream& in);

// A TNT tree as a description the tree reader reads: a comma between
// siblings (where TNT has blanks; commas already there are kept), a TNT
// number k as the taxon number k+1, names and quoted words as they are, a
// closing '*' or ';' dropped.
std::string TntTreeAsNewick(const std::string& text);

// Whether a line of a plain tree file is a tree as TNT writes it: no comma
// outside quotes and comments, and at least one blank between two items of
// a clade.
bool LooksLikeTntTree(const std::string& line);
