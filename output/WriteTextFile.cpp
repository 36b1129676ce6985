/*
 * Sends the text to a SafeFile in one write, then lets Commit decide between success and a failure
 * report.
 */
#include "output/WriteTextFile.h"

#include <cstdio>

#include "output/SafeFile.h"

bool WriteTextFile(const char* path, const std::string& text, const char* what, const char* lost) {
  SafeFile file(path);
  if (file.stream() != nullptr) std::fwrite(text.data(), 1, text.size(), file.stream());
  if (file.Commit()) return true;
  ReportWriteFailure(what, file, lost);
  return false;
}
