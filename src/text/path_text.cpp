// Text: text operations on paths and messages shared by the
// folder macros, the shortcuts and the registry entries. Plain strings only.
#include "text/path_text.h"

#include <cstring>

namespace quorvel {

std::string ReplaceAll(const std::string& text, const char* from, const std::string& to) {
  const size_t fromSize = std::strlen(from);
  if (fromSize == 0) return text;
  std::string result;
  size_t start = 0;
  for (size_t hit = text.find(from, 0, fromSize); hit != std::string::npos;
       hit = text.find(from, start, fromSize)) {
    result.append(text, start, hit - start);
    result += to;
    start = hit + fromSize;
  }
  result.append(text, start, std::string::npos);
  return result;
}

std::string FileNameOf(const std::string& path) {
  size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string UnquotedFileNameOf(const std::string& path) {
  std::string name = FileNameOf(path);
  if (!name.empty() && name.front() == '"') name.erase(0, 1);
  if (!name.empty() && name.back() == '"') name.pop_back();
  return name;
}

std::string FolderPartOf(const std::string& path) {
  size_t separator = path.find_last_of("\\/");
  return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::string ResultCodeText(int32_t code) {
  std::string text = "0x";
  for (int shift = 28; shift >= 0; shift -= 4)
    text += "0123456789ABCDEF"[(static_cast<uint32_t>(code) >> shift) & 0xF];
  return text;
}

}  // namespace quorvel
