#pragma once

#include <string>

// True when two taxon names written in a NEXUS file name the same taxon:
// equal once each is taken as NEXUS reads it (a quoted name without its
// quotes, a doubled quote inside as one; an unquoted name with its
// underscores as blanks). A matrix label shortened to the label length
// (with or without a "~2" ending) matches the longer name it was cut from.
bool SameTaxonName(const std::string& listed, const std::string& label);

