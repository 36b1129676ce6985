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
