// Text: names compared without regard to ASCII letter case, as the INI
// format compares group and key names and as Windows finds file names that
// differ only in case. Bytes above 127 compare exactly.
#pragma once
#include <string>

namespace quorvel {

inline char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

inline std::string AsciiLowered(std::string text) {
  for (char& c : text) c = AsciiLower(c);
  return text;
}

inline bool SameIgnoringAsciiCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

inline bool EndsWithIgnoringAsciiCase(const std::string& text, const std::string& end) {
  return text.size() >= end.size() &&
         SameIgnoringAsciiCase(text.substr(text.size() - end.size()), end);
}

// Whether the text after the path's last "." is `extension`, letter case
// ignored ("licence.RTF", "Demo.Exe").
inline bool HasExtension(const std::string& path, const char* extension) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos) return false;
  size_t at = dot + 1;
  for (; *extension != '\0'; ++extension, ++at) {
    if (at == path.size() || AsciiLower(path[at]) != AsciiLower(*extension)) return false;
  }
  return at == path.size();
}

}  // namespace quorvel
