// Text: UTF-8 to and from the single-byte Windows code pages. The lower half
// of every such code page is ASCII; the upper half is the system's table.
#include "text/code_page.h"

#include <cstdio>

#include "platform/code_pages.h"
#include "text/decimal_text.h"
#include "text/joined_text.h"

namespace quorvel {
namespace {

bool IsSingleByte(unsigned codePage) {
  return codePage == 874 || (codePage >= 1250 && codePage <= 1258);
}

bool IsDoubleByte(unsigned codePage) {
  return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

// Windows maps the bytes its code pages leave open to C1 controls or to the
// private use area, where the C library refuses them. Neither is a
// character an author means, so the converter takes neither.
bool IsCharacter(char16_t c) {
  return c != 0 && !(c >= 0x80 && c <= 0x9F) && !(c >= 0xE000 && c <= 0xF8FF);
}

// The upper half of a code page that CodePageSupported accepts; null for
// any other.
const char16_t* UpperHalf(unsigned codePage) {
  return IsSingleByte(codePage) ? platform::CodePageUpperHalf(codePage) : nullptr;
}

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

void AppendUtf8(uint32_t codePoint, std::string* utf8) {
  if (codePoint < 0x80) {
    utf8->push_back(char(codePoint));
  } else if (codePoint < 0x800) {
    utf8->push_back(char(0xC0 | codePoint >> 6));
    utf8->push_back(char(0x80 | (codePoint & 0x3F)));
  } else {
    // Every character of a single-byte code page lies in the first plane.
    utf8->push_back(char(0xE0 | codePoint >> 12));
    utf8->push_back(char(0x80 | (codePoint >> 6 & 0x3F)));
    utf8->push_back(char(0x80 | (codePoint & 0x3F)));
  }
}

// The character of each byte, through `append`; false at the first byte
// that the code page leaves undefined.
template <typename Append>
bool DecodeBytes(unsigned codePage, const std::string& bytes, ConversionStop* stop, Append append) {
  const char16_t* upper = UpperHalf(codePage);
  for (size_t at = 0; at < bytes.size(); ++at) {
    uint8_t byte = uint8_t(bytes[at]);
    char16_t c = byte < 0x80 ? char16_t(byte) : upper == nullptr ? 0 : upper[byte - 0x80];
    if (byte >= 0x80 && !IsCharacter(c)) {
      stop->offset = at;
      stop->codePoint = 0;
      return false;
    }
    append(c);
  }
  return true;
}

}  // namespace

bool CodePageSupported(unsigned codePage, std::string* why) {
  const std::string number = DecimalText(codePage);
  if (IsDoubleByte(codePage)) {
    *why = "code page " + number +
           " is a double-byte code page, which is not supported yet: the installer reads "
           "paths byte by byte, and a second byte 0x5C would split a name as a \"\\\" does";
    return false;
  }
  if (!IsSingleByte(codePage)) {
    *why = "code page " + number +
           " is not one of the single-byte Windows code pages 874 and 1250 to 1258";
    return false;
  }
  if (UpperHalf(codePage) == nullptr) {
    *why = "this system has no table of code page " + number;
    return false;
  }
  return true;
}

bool IsUtf8(const std::string& text) {
  uint32_t codePoint;
  for (size_t at = 0; at < text.size();) {
    if (!NextCodePoint(text, &at, &codePoint)) return false;
  }
  return true;
}

bool IsAscii(const std::string& text) {
  for (char c : text) {
    if (uint8_t(c) >= 0x80) return false;
  }
  return true;
}

bool Utf8ToCodePage(unsigned codePage, const std::string& utf8, std::string* bytes,
                    ConversionStop* stop) {
  const char16_t* upper = UpperHalf(codePage);
  bytes->clear();
  for (size_t at = 0; at < utf8.size();) {
    const size_t start = at;
    uint32_t codePoint;
    if (!NextCodePoint(utf8, &at, &codePoint)) {
      *stop = {start, 0};
      return false;
    }
    int byte = codePoint < 0x80 ? int(codePoint) : -1;
    for (int i = 0; byte < 0 && upper != nullptr && i < 128; ++i) {
      if (IsCharacter(upper[i]) && upper[i] == codePoint) byte = 0x80 + i;
    }
    if (byte < 0) {
      *stop = {start, codePoint};
      return false;
    }
    bytes->push_back(char(byte));
  }
  return true;
}

bool CodePageToUtf8(unsigned codePage, const std::string& bytes, std::string* utf8,
                    ConversionStop* stop) {
  utf8->clear();
  return DecodeBytes(codePage, bytes, stop, [utf8](char16_t c) { AppendUtf8(c, utf8); });
}

bool CodePageToUtf16(unsigned codePage, const std::string& bytes, std::u16string* utf16,
                     ConversionStop* stop) {
  utf16->clear();
  return DecodeBytes(codePage, bytes, stop, [utf16](char16_t c) { utf16->push_back(c); });
}

std::string CodePointName(uint32_t codePoint) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", unsigned(codePoint));
  return name;
}

}  // namespace quorvel
