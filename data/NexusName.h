#pragma once

#include <string>

// A taxon name as NEXUS reads it: a quoted name without its quotes and with
// a doubled quote inside taken as one; an unquoted name with its
// underscores as blanks. Two names with the same reading name one taxon
// ('Homo sapiens' and Homo_sapiens).
std::string NexusNameAsRead(const std::string& name);
