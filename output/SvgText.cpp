#include "output/SvgText.h"

#include <cstddef>

#include "data/NexusName.h"

namespace {

// Length of the well-formed UTF-8 character that starts text[at], 0 when
// the bytes there are not one (a stray continuation byte, an overlong form,
// a surrogate, a code point beyond U+10FFFF, or a character cut short).
std::size_t Utf8Length(const std::string& text, std::size_t at) {
  const unsigned char c = static_cast<unsigned char>(text[at]);
  std::size_t n = 0;
  unsigned long code = 0;
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    code = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    code = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    code = c & 0x07;
  } else {
    return 0;
  }
  if (at + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const unsigned char d = static_cast<unsigned char>(text[at + k]);
    if ((d & 0xC0) != 0x80) return 0;
    code = (code << 6) | (d & 0x3F);
  }
  if ((n == 3 && code < 0x800) || (n == 4 && code < 0x10000) || code > 0x10FFFF) return 0;
  if (code >= 0xD800 && code <= 0xDFFF) return 0;
  // XML 1.0 does not allow these two.
  if (code == 0xFFFE || code == 0xFFFF) return 0;
  return n;
}

void AppendLatin1(unsigned char c, std::string& out) {
  if (c < 0xA0) {
    // C1 controls: no character a name means; the replacement character.
    out += "\xEF\xBF\xBD";
    return;
  }
  out += static_cast<char>(0xC0 | (c >> 6));
  out += static_cast<char>(0x80 | (c & 0x3F));
}

}  // namespace

std::string XmlText(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    const std::size_t n = Utf8Length(text, i);
    if (n == 0) {
      AppendLatin1(static_cast<unsigned char>(c), out);
      ++i;
      continue;
    }
    if (n > 1) {
      out.append(text, i, n);
      i += n;
      continue;
    }
    ++i;
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        // Control characters are not allowed in XML 1.0.
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
    }
  }
  return out;
}

std::string DisplayName(const std::string& label) { return NexusNameAsRead(label); }

double TextWidth(const std::string& text, double font_size) {
  double em = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: the character is counted
    if (c == ' ' || c == 'i' || c == 'l' || c == 'j' || c == '.' || c == ',' || c == '\'' ||
        c == '|' || c == '!' || c == ':' || c == ';') {
      em += 0.34;
    } else if (c == 'm' || c == 'w' || c == 'M' || c == 'W') {
      em += 0.98;
    } else if (c >= 'A' && c <= 'Z') {
      em += 0.78;
    } else if (c >= 0x80) {
      em += 0.8;
    } else {
      em += 0.64;
    }
  }
  return em * font_size;
}
