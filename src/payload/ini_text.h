// Payload: the text conversions of the INI format: ISO 8859-1 to and from
// UTF-8 (for files with a byte-order mark) and the blanks a read trims.
// Shared by IniDocument and its line listing for tools.
#pragma once
#include <string>

namespace quorvel {

inline bool IsIniBlank(char c) { return c == ' ' || c == '\t'; }

// Each byte's value is its code point.
std::string Latin1ToUtf8(const std::string& text);
// Invalid UTF-8 or a character above U+00FF gives the empty text; a
// sequence cut off at the end ends the text there.
std::string Utf8ToLatin1(const std::string& text);
std::string TrimLeadingBlanks(const std::string& text);
std::string TrimTrailingBlanks(std::string text);

}  // namespace quorvel
