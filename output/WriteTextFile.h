#pragma once

#include <string>

// Writes text as the whole new contents of path through SafeFile (the old
// file stays as it was unless the new one is complete). False, after the
// "***" line naming `what` (such as "the results table") and what was lost,
// when it cannot be written.
bool WriteTextFile(const char* path, const std::string& text, const char* what, const char* lost);
