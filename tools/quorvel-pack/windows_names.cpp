// Builder: UTF-8 to Windows-1252 and the characters Windows file names refuse.
#include "windows_names.h"

#include <cstdint>
#include <cstring>

namespace quorvel::pack {
namespace {

// The code points of bytes 80..9F in Windows-1252; 0 where the code page
// leaves the byte undefined. Bytes A0..FF are the same code points.
constexpr uint16_t kHighControlRange[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// Decodes one UTF-8 sequence at `text[*at]`; false when it is malformed.
bool NextCodePoint(const std::string& text, size_t* at, uint32_t* codePoint) {
  const auto byte = [&](size_t i) { return uint8_t(text[i]); };
  uint8_t lead = byte(*at);
  size_t length;
  uint32_t minimum;
  if (lead < 0x80) {
    *codePoint = lead;
    ++*at;
    return true;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, minimum = 0x80, *codePoint = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, minimum = 0x800, *codePoint = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, minimum = 0x10000, *codePoint = lead & 0x07;
  } else {
    return false;
  }
  if (*at + length > text.size()) return false;
  for (size_t i = 1; i < length; ++i) {
    uint8_t continuation = byte(*at + i);
    if ((continuation & 0xC0) != 0x80) return false;
    *codePoint = *codePoint << 6 | (continuation & 0x3F);
  }
  if (*codePoint < minimum || *codePoint > 0x10FFFF) return false;
  if (*codePoint >= 0xD800 && *codePoint <= 0xDFFF) return false;
  *at += length;
  return true;
}

bool Windows1252Byte(uint32_t codePoint, char* byte) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
    *byte = char(codePoint);
    return true;
  }
  for (int i = 0; i < 32; ++i) {
    if (kHighControlRange[i] != 0 && kHighControlRange[i] == codePoint) {
      *byte = char(0x80 + i);
      return true;
    }
  }
  return false;
}

}  // namespace

bool Utf8ToWindows1252(const std::string& utf8, std::string* ansi) {
  ansi->clear();
  for (size_t at = 0; at < utf8.size();) {
    uint32_t codePoint;
    char byte;
    if (!NextCodePoint(utf8, &at, &codePoint) || !Windows1252Byte(codePoint, &byte)) return false;
    ansi->push_back(byte);
  }
  return true;
}

bool WindowsNameOf(const std::string& hostComponent, std::string* windowsName,
                   std::string* problem) {
  if (!Utf8ToWindows1252(hostComponent, windowsName)) {
    *problem = "the name is not UTF-8 text that Windows-1252 can hold";
    return false;
  }
  for (char c : *windowsName) {
    // A "\" would split the name into folders inside the pack; the others
    // make CreateFileA fail on the user's machine.
    if (uint8_t(c) < 0x20 || std::strchr("\\<>:\"|?*", c) != nullptr) {
      *problem = "the name holds a character that Windows file names cannot have";
      return false;
    }
  }
  return true;
}

}  // namespace quorvel::pack
