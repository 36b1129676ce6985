/*
 * Supplies the character-level reading under the block parsers: single characters with or without
 * white space, a sliding fixed-width window for spotting keywords, and counts that follow an '='.
 * White space never enters the window, so a keyword matches even when blanks or line ends split
 * it. The single-character readers leave the caller's variable alone when they fail.
 */
#include "driver/NexusStream.h"

#include <cctype>
#include <cstring>

bool ReadNonWhite(std::istream& in, char& c) {
  char got;
  if (!(in >> std::skipws >> got)) return false;
  c = got;
  return true;
}

// At the end of the file peek gives EOF, which isspace rejects, so the loop stops there.
void SkipWhiteSpace(std::istream& in) {
  while (std::isspace(in.peek())) in.get();
}

bool ReadNext(std::istream& in, char& c) {
  char got;
  if (!in.get(got)) return false;
  c = got;
  return true;
}

bool ReadSkippingBlanks(std::istream& in, char& c) {
  char got;
  do {
    if (!in.get(got)) return false;
  } while (got == ' ' || got == '\t');
  c = got;
  return true;
}

bool FillWindow(std::istream& in, char* window, int width) {
  window[width] = '\0';
  for (int i = 0; i < width; i++) {
    window[i] = '\0';
  }
  for (int i = 0; i < width; i++) {
    if (!ReadNonWhite(in, window[i])) return false;
  }
  return true;
}

void PushWindow(char* window, int width, char c) {
  // Source and target overlap, hence memmove; pushing G onto ABCDEF leaves BCDEFG.
  std::memmove(window, window + 1, width - 1);
  window[width - 1] = c;
  window[width] = '\0';
}

bool SlideWindow(std::istream& in, char* window, int width) {
  char c;
  if (!ReadNonWhite(in, c)) return false;
  PushWindow(window, width, c);
  return true;
}

bool WindowIs(const char* window, std::initializer_list<const char*> forms) {
  for (const char* form : forms) {
    if (std::strcmp(window, form) == 0) return true;
  }
  return false;
}

bool SkipPast(std::istream& in, char target, int limit) {
  char c;
  for (int i = 0; i < limit; i++) {
    if (!in.get(c)) return false;
    if (c == target) return true;
  }
  return false;
}

CountRead ReadCount(std::istream& in, long& n) {
  if (!SkipPast(in, '=', kSkipLimit)) {
    if (in.fail() && !in.eof()) in.clear();
    return CountRead::kNoEquals;
  }
  // n is written only after a successful conversion, so on failure the caller's value stands.
  long value;
  if (!(in >> std::skipws >> value)) {
    // Keep the end of file visible to the scan; clear only the failed
    // conversion so the next read looks at the offending text.
    bool at_end = in.eof();
    in.clear();
    if (at_end) in.setstate(std::ios::eofbit);
    return CountRead::kNotANumber;
  }
  n = value;
  return CountRead::kOk;
}

// The end forms are tested before the handler sees a window, so the closing command never reaches
// it. A handler that returns false gives kFileEnd, just as running out of text does.
BlockClose ReadBlockCommands(std::istream& in, std::initializer_list<const char*> end_forms,
                             const std::function<bool(const char*)>& on_window) {
  char window[kCommandWidth + 1];
  bool open = FillWindow(in, window, kCommandWidth);
  while (open && !WindowIs(window, end_forms)) {
    open = on_window(window) && SlideWindow(in, window, kCommandWidth);
  }
  return open ? BlockClose::kEnd : BlockClose::kFileEnd;
}
