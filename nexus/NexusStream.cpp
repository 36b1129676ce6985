/*
 * Reads a stream in small steps, from one character up to the command loop of a block.
 * ReadBlockCommands fills a window once, then alternates between handing it to on_window and
 * sliding it by one non-white character, while a longer tail of the same characters is matched
 * against ENDBLOCK;. The callback shares the stream, so whatever it consumes enters neither the
 * window nor the tail.
 */
#include "nexus/NexusStream.h"

#include <cctype>
#include <cstring>
#include <string>

bool ReadNonWhite(std::istream& in, char& c) {
  char got;
  if (!(in >> std::skipws >> got)) return false;
  c = got;
  return true;
}

// At the end of the file peek() gives eof, which isspace rejects, so the loop stops there.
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
  // Zeroed first, so that a file ending early leaves a shorter, still terminated string that can
  // be compared and copied.
  for (int i = 0; i < width; i++) {
    window[i] = '\0';
  }
  for (int i = 0; i < width; i++) {
    if (!ReadNonWhite(in, window[i])) return false;
  }
  return true;
}

void PushWindow(char* window, int width, char c) {
  // The ranges overlap, hence memmove: "MAXT" followed by 'R' becomes "AXTR".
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

namespace {

// ENDBLOCK; closes a block wherever END; does (Mesquite and MorphoBank
// write it). Too long for the command window, it is matched against the
// last characters that passed through the window, in any mixture of cases.
const char kEndBlock[] = "ENDBLOCK;";
const std::size_t kEndBlockLength = sizeof kEndBlock - 1;

// Keeps the last characters that passed through the window.
void PushTail(std::string& tail, char c) {
  tail += c;
  if (tail.size() > kEndBlockLength) tail.erase(0, tail.size() - kEndBlockLength);
}

bool TailIsEndBlock(const std::string& tail) {
  if (tail.size() != kEndBlockLength) return false;
  for (std::size_t i = 0; i < kEndBlockLength; ++i) {
    if (std::toupper(static_cast<unsigned char>(tail[i])) != kEndBlock[i]) return false;
  }
  return true;
}

}  // namespace

BlockClose ReadBlockCommands(std::istream& in, std::initializer_list<const char*> end_forms,
                             const std::function<bool(const char*)>& on_window) {
  char window[kCommandWidth + 1];
  bool open = FillWindow(in, window, kCommandWidth);
  // The tail starts with the characters already in the window. A block that opens with ENDBLOCK;
  // has "ENDB" here, and five slides complete the nine characters.
  std::string tail(window);
  while (open && !WindowIs(window, end_forms) && !TailIsEndBlock(tail)) {
    // When on_window returns false the slide is skipped and nothing more is read. The end forms
    // are tested before this call, so the callback is not handed a window that closes the block.
    open = on_window(window) && SlideWindow(in, window, kCommandWidth);
    if (open) PushTail(tail, window[kCommandWidth - 1]);
  }
  return open ? BlockClose::kEnd : BlockClose::kFileEnd;
}
