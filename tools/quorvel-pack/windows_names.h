// Builder: file names as a pack stores them. Names on Linux are UTF-8; the
// installer works with 8-bit text in the ANSI code page and Windows refuses
// some characters in file names, so every name is converted and checked
// before it enters a pack.
#pragma once
#include <string>

namespace quorvel::pack {

// Converts one name component (no "/") of a file name on this machine to
// `codePage`. On failure, `problem` says why in words a user understands.
bool WindowsNameOf(const std::string& hostComponent, unsigned codePage, std::string* windowsName,
                   std::string* problem);

}  // namespace quorvel::pack
