#pragma once

#include <string>

// Text as a picture shows it.

// Text fit for XML character data and attribute values: markup characters
// escaped, control characters dropped, and every byte that is not part of
// a well-formed UTF-8 character taken as Latin-1 (the usual other coding of
// names) and written as that character, so the document is always
// well-formed whatever the bytes of a name.
std::string XmlText(const std::string& text);

// A taxon name as a reader expects it printed: the quotes of a quoted
// NEXUS name removed (a doubled quote inside stands for one), and in an
// unquoted name every underscore a blank, as NEXUS reads it.
std::string DisplayName(const std::string& label);

// A generous estimate of the width of text set in a sans-serif font of the
// given size, in the same units (wide enough for the common sans-serif
// faces, DejaVu Sans the widest of them). Counts characters, not bytes.
double TextWidth(const std::string& text, double font_size);
