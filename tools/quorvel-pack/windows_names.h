// Builder: file names as a pack stores them. Names on Linux are UTF-8; the
// installer works with 8-bit Windows-1252 text and Windows refuses some
// characters in file names, so every name is converted and checked before it
// enters a pack.
#pragma once
#include <string>

namespace quorvel::pack {

// Converts UTF-8 text to Windows-1252. False for invalid UTF-8 (bad or cut-off
// sequences, overlong forms, surrogates) and for a character that 1252 lacks.
bool Utf8ToWindows1252(const std::string& utf8, std::string* ansi);

// Converts one name component (no "/") of a Linux file name. On failure,
// `problem` says why in words a user understands.
bool WindowsNameOf(const std::string& hostComponent, std::string* windowsName,
                   std::string* problem);

}  // namespace quorvel::pack
