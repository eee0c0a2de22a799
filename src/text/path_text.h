// Text: the small text operations on paths and messages that
// folders, shortcuts and registry entries share (exact replacement, the file
// name and the folder part of a path written with "\" or "/").
#pragma once
#include <cstdint>
#include <string>

namespace quorvel {

// Every occurrence of `from` replaced by `to`, exact and case-sensitive,
// scanning left to right; replaced text is not scanned again.
std::string ReplaceAll(const std::string& text, const char* from, const std::string& to);
// The part after the last "\" or "/" (all of it when there is none).
std::string FileNameOf(const std::string& path);
// The file name with a leading and a closing double quote removed.
std::string UnquotedFileNameOf(const std::string& path);
// The part up to and including the last "\" or "/" (empty when there is none).
std::string FolderPartOf(const std::string& path);
// A Windows result code as "0x" and eight upper-case hexadecimal digits.
std::string ResultCodeText(int32_t code);

}  // namespace quorvel
