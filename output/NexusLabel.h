#pragma once

#include <string>

// A taxon label as one NEXUS word, for the TRANSLATE table of a tree file.
// A label that holds a blank or a NEXUS punctuation mark ( ) [ ] { } / \ ,
// ; : = * ' " ` + - < > is written in single quotes with each quote inside
// doubled, so that this program and other NEXUS readers read it back as one
// word; a label already stored with its quotes (from a quoted name in the
// matrix) is a word as it stands and is written unchanged, as is every
// other label.
std::string NexusLabel(const std::string& label);

// The TRANSLATE command of a TREES block for taxa 1..ntaxa: one line per
// taxon, its number and its label as NexusLabel writes it, the last line
// closing the command, then a blank line.
std::string TranslateTable(int ntaxa, char** labels);

// Text to go inside a NEXUS comment: brackets, which would end or nest the
// comment, become parentheses. Null gives the empty text.
std::string CommentSafe(const char* text);
