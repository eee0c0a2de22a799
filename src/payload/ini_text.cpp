// Payload: the INI format's text conversions; see ini_text.h.
#include "payload/ini_text.h"

#include <cstdint>

namespace quorvel {

// Converts text between ISO 8859-1 and UTF-8 and cuts blanks off its ends. Going to UTF-8 has no
// failure case, since a byte from 0x80 up simply splits in two: 0xE9 gives 0xC0 | 3 and 0x80 |
// 0x29, which is C3 A9. The way back can meet bytes it has no character for.
std::string Latin1ToUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (c < 0x80) {
      out += char(c);
    } else {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string Utf8ToLatin1(const std::string& text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      out += char(lead);
      ++i;
      continue;
    }
    size_t continuation;
    uint32_t codePoint;
    if (lead >= 0xC2 && lead <= 0xDF) {
      continuation = 1;
      codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      continuation = 2;
      codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      continuation = 3;
      codePoint = lead & 0x07;
    } else {
      // A stray continuation byte, C0, C1 or anything above F4 cannot start a character, and
      // discards what was already converted too.
      return std::string();
    }
    for (size_t k = 1; k <= continuation; ++k) {
      if (i + k >= text.size()) return out;  // cut off at the end
      unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::string();
      codePoint = codePoint << 6 | (next & 0x3F);
    }
    // E2 82 AC decodes to 0x20AC, which does not fit one byte, so the whole text becomes empty.
    if (codePoint > 0xFF) return std::string();
    out += char(codePoint);
    i += continuation + 1;
  }
  return out;
}

std::string TrimLeadingBlanks(const std::string& text) {
  size_t start = 0;
  while (start < text.size() && IsIniBlank(text[start])) ++start;
  return text.substr(start);
}

std::string TrimTrailingBlanks(std::string text) {
  size_t end = text.size();
  while (end > 0 && IsIniBlank(text[end - 1])) --end;
  text.resize(end);
  return text;
}

}  // namespace quorvel
