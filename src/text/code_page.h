// Text: the one converter between UTF-8, in which authors on Linux write
// names and texts, and the single-byte Windows code page that the installer
// works in (874, 1250-1258). The upper half of each code page is the
// system's own table (platform/code_pages.h): iconv on Linux,
// MultiByteToWideChar on Windows.
#pragma once
#include <cstdint>
#include <string>

namespace quorvel {

constexpr unsigned kDefaultCodePage = 1252;

// Whether the converter can work in `codePage`; `why` says in words a user
// understands why not (a double-byte code page, an unknown number).
bool CodePageSupported(unsigned codePage, std::string* why);

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsUtf8(const std::string& text);
// Whether every byte is below 0x80.
bool IsAscii(const std::string& text);

// Where a conversion stopped: the byte offset in its input and, for a
// character the code page lacks, that character's code point (0 for
// malformed UTF-8).
struct ConversionStop {
  size_t offset = 0;
  uint32_t codePoint = 0;
};

// UTF-8 to the code page. False, with `stop` filled, for malformed UTF-8 or
// a character the code page cannot hold; `bytes` is then unspecified.
bool Utf8ToCodePage(unsigned codePage, const std::string& utf8, std::string* bytes,
                    ConversionStop* stop);
// The code page's bytes to UTF-8. False at a byte the code page leaves
// undefined.
bool CodePageToUtf8(unsigned codePage, const std::string& bytes, std::string* utf8,
                    ConversionStop* stop);
// The code page's bytes to UTF-16 (for Windows' resources, which hold UTF-16).
bool CodePageToUtf16(unsigned codePage, const std::string& bytes, std::u16string* utf16,
                     ConversionStop* stop);

// "U+00E9" for a message that names a character.
std::string CodePointName(uint32_t codePoint);

}  // namespace quorvel
